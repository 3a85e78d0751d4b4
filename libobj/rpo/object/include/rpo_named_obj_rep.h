// RPO_NamedObjRep: the body of objects found by name (the type objects and
// the other named meta-types): found by name, by a selector of an expected
// kind, or by (VOB, dbid) with a named meta-type; reads and changes its
// name, builds its selector from the VOB library's text.
#ifndef VELO_RPO_NAMED_OBJ_REP_H
#define VELO_RPO_NAMED_OBJ_REP_H

#include "rpo_vob_object_rep.h"

class VELORPO_API RPO_NamedObjRep : public RPO_VobObjectRep {
 public:
  RPO_NamedObjRep();
  // Expected meta-type check of the base (0: none; another: RPO_E_WRONG_KIND).
  RPO_NamedObjRep(GCL_Status& st, const RPO_Vob& vob, const RPO_MetaType& expected,
                  const unsigned int& dbid);
  // Unchecked; with check true a meta-type outside the named set gives
  // RPO_E_BAD_OBJECT (the body stays bound).
  RPO_NamedObjRep(GCL_Status& st, const RPO_Vob& vob, const unsigned int& dbid, bool check);
  // The object of that meta-type and name; a null body when none.
  RPO_NamedObjRep(GCL_Status& st, const RPO_Vob& vob, const RPO_MetaType& mtype,
                  GCL_String name);
  RPO_NamedObjRep(GCL_Status& st, const RPO_ObjSelector& selector,
                  const RPO_ObjSelector::Kind& expected);
  // The selector re-read with its kind, an empty context taken from the VOB.
  RPO_NamedObjRep(GCL_Status& st, const RPO_ObjSelector& selector,
                  const RPO_ObjSelector::Kind& expected, const RPO_Vob& vob);
  ~RPO_NamedObjRep() override;

  void construct(GCL_Status& st, const RPO_ObjSelector& selector,
                 const RPO_ObjSelector::Kind& expected);
  void name(GCL_Status& st, GCL_String& out) const;
  // The name, else the object's database-id selector, else
  // "<name not available>".
  GCL_String name() const;
  void set_name(GCL_Status& st, const GCL_String& name, const GCL_String& comment);

  void update(GCL_Status& st, const RPO_Update& update, const GCL_String& comment) override;
  void construct_selector(GCL_Status& st, const RPO_ViewTag& view,
                          RPO_ObjSelector& out) const override;
  std::ostream& insert(std::ostream& os) const override;

  static bool is_named_metatype(vob_mtype_t mtype);
  static RPO_NamedObjRep* null_instance();

 private:
  static RPO_NamedObjRep* m_null_instance;
};

#endif
