// RPO_HyperlinkTypeRep: the body of hyperlink types (VOB_MTYPE_HYPERLINK_TYPE):
// the occurs of each end of its hyperlinks and the attribute types that belong
// to it, read from the VOB on every request. The (VOB, dbid) constructor does
// not check the meta-type.
#ifndef VELO_RPO_HYPERLINK_TYPE_REP_H
#define VELO_RPO_HYPERLINK_TYPE_REP_H

#include "rpo_hyperlink_type_update.h"
#include "rpo_type_family_rep.h"

class RPO_HyperlinkTypeRep;
extern template class VELORPO_API RPO_TypeFamilyRep<RPO_HyperlinkTypeRep, RPO_HyperlinkTypeUpdate,
                                                    VOB_MTYPE_HYPERLINK_TYPE, false>;

class VELORPO_API RPO_HyperlinkTypeRep
    : public RPO_TypeFamilyRep<RPO_HyperlinkTypeRep, RPO_HyperlinkTypeUpdate,
                               VOB_MTYPE_HYPERLINK_TYPE, false> {
 public:
  static constexpr const char* kTitle = "Hyperlink Type";

  RPO_HyperlinkTypeRep();
  RPO_HyperlinkTypeRep(GCL_Status& st, const RPO_Vob& vob, const unsigned int& dbid);
  RPO_HyperlinkTypeRep(GCL_Status& st, const RPO_ObjSelector& selector);
  RPO_HyperlinkTypeRep(GCL_Status& st, const RPO_ObjSelector& selector, const RPO_Vob& vob);
  ~RPO_HyperlinkTypeRep() override;

  // On failure the out argument is left as it was.
  void from_occurs(GCL_Status& st, vob_occurs_t& out) const;
  void to_occurs(GCL_Status& st, vob_occurs_t& out) const;
  // Appends every attribute type of the type (all batches of the cursor).
  void attribute_types(GCL_Status& st, RPO_AttributeTypeList& out) const;
  // Sends the whole definition: each unset value read back, an unset
  // globalness sent as VOB_GLOBALNESS_AS_IS; nothing when a read fails.
  void redefine(GCL_Status& st, const RPO_HyperlinkTypeUpdate& record, const GCL_String& comment);
  void insert_own(std::ostream& os) const;

  static RPO_HyperlinkTypeRep* null_instance();

 private:
  static RPO_HyperlinkTypeRep* m_null_instance;
};

#endif
