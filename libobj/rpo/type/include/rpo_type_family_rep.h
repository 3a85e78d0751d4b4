// RPO_TypeFamilyRep<Rep, Update, M, Checked>: what the bodies of the typed
// families share. Rep is the family's body class, which supplies its print-out
// title (kTitle), its own lines (insert_own) and its redefinition
// (redefine(status, Update const&, comment)); Update its change record; M its
// meta-type; Checked whether the (VOB, dbid) constructor checks M
// (RPO_E_WRONG_KIND without a message on another meta-type, the body still
// bound).
//
// update: the redefinition runs first with a local status, then the
// VOB-object update; the caller sees the latter's failure, else the
// former's, else ok.
#ifndef VELO_RPO_TYPE_FAMILY_REP_H
#define VELO_RPO_TYPE_FAMILY_REP_H

#include <iosfwd>
#include <type_traits>

#include "gcl_indent.h"
#include "rpo_type_obj_rep.h"

template <class Rep, class Update, vob_mtype_t M, bool Checked>
class RPO_TypeFamilyRep : public RPO_TypeObjRep {
 public:
  typedef Update UpdateRecord;
  static constexpr vob_mtype_t kMetaType = M;

  void update(GCL_Status& st, const RPO_Update& update, const GCL_String& comment) override {
    GCL_Status local;
    const Update record(update);
    static_cast<Rep*>(this)->redefine(local, record, comment);
    RPO_TypeObjRep::update(st, update, comment);
    if (st.is_ok() && !local.is_ok()) st = local;
  }

  std::ostream& insert(std::ostream& os) const override {
    GCL_Indent indent(Rep::kTitle);
    RPO_TypeObjRep::insert(os);
    static_cast<const Rep*>(this)->insert_own(os);
    return os;
  }

 RPO_TypeFamilyRep() {}
  RPO_TypeFamilyRep(GCL_Status& st, const RPO_Vob& vob, const unsigned int& dbid)
      : RPO_TypeFamilyRep(st, vob, dbid, std::integral_constant<bool, Checked>()) {}
  RPO_TypeFamilyRep(GCL_Status& st, const RPO_ObjSelector& selector)
      : RPO_TypeObjRep(st, selector, RPO_MetaType(M)) {}
  RPO_TypeFamilyRep(GCL_Status& st, const RPO_ObjSelector& selector, const RPO_Vob& vob)
      : RPO_TypeObjRep(st, selector, RPO_MetaType(M), vob) {}

 protected:
  // No lines of its own unless the family has some.
  void insert_own(std::ostream&) const {}

  // A redefinition's value: the record's when set, else the type's current
  // one from read; false, with the status the read left, when that failed.
  template <class T, class Read>
  static bool given_or_read(GCL_Status& st, bool set, const T& given, T& out, Read read) {
    if (set) {
      out = given;
      return true;
    }
    read(st, out);
    return st.is_ok();
  }

 private:
  RPO_TypeFamilyRep(GCL_Status& st, const RPO_Vob& vob, const unsigned int& dbid, std::true_type)
      : RPO_TypeObjRep(st, vob, RPO_MetaType(M), dbid) {}
  RPO_TypeFamilyRep(GCL_Status& st, const RPO_Vob& vob, const unsigned int& dbid, std::false_type)
      : RPO_TypeObjRep(st, vob, dbid) {}
};

#endif
