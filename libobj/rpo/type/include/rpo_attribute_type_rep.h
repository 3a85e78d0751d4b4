// RPO_AttributeTypeRep: the body of attribute types (VOB_MTYPE_ATTRIBUTE_TYPE).
// Its (VOB, dbid) constructor takes any object without checking its meta-type.
#ifndef VELO_RPO_ATTRIBUTE_TYPE_REP_H
#define VELO_RPO_ATTRIBUTE_TYPE_REP_H

#include "rpo_attribute_type_update.h"
#include "rpo_type_family_rep.h"

class RPO_AttributeTypeRep;
extern template class VELORPO_API RPO_TypeFamilyRep<RPO_AttributeTypeRep, RPO_AttributeTypeUpdate,
                                                    VOB_MTYPE_ATTRIBUTE_TYPE, false>;

class VELORPO_API RPO_AttributeTypeRep
    : public RPO_TypeFamilyRep<RPO_AttributeTypeRep, RPO_AttributeTypeUpdate,
                               VOB_MTYPE_ATTRIBUTE_TYPE, false> {
 public:
  static constexpr const char* kTitle = "Attribute Type";

  RPO_AttributeTypeRep();
  RPO_AttributeTypeRep(GCL_Status& st, const RPO_Vob& vob, const unsigned int& dbid);
  RPO_AttributeTypeRep(GCL_Status& st, const RPO_ObjSelector& selector);
  RPO_AttributeTypeRep(GCL_Status& st, const RPO_ObjSelector& selector, const RPO_Vob& vob);
  ~RPO_AttributeTypeRep() override;

  // The definition read from the VOB, added to what info holds; info
  // untouched on failure.
  void restrictions(GCL_Status& st, RPO_AttributeTypeInfo& info) const;

  // Sends occurs, master kind (each read back when unset), globalness (3
  // when unset) and the definition: the record's as written, else the
  // current one with string values put back in quotes.
  void redefine(GCL_Status& st, const RPO_AttributeTypeUpdate& record, const GCL_String& comment);

  // One pair of double quotes around text, whatever it holds.
  static GCL_String& quote_wrap(GCL_String& text);

  static RPO_AttributeTypeRep* null_instance();

 private:
  friend class RPO_TypeFamilyRep<RPO_AttributeTypeRep, RPO_AttributeTypeUpdate,
                                 VOB_MTYPE_ATTRIBUTE_TYPE, false>;
  void insert_own(std::ostream& os) const;
  // The current definition as a redefinition resends it: string values in
  // quotes again; info untouched on failure.
  void resendable_restrictions(GCL_Status& st, RPO_AttributeTypeInfo& info) const;

  static RPO_AttributeTypeRep* m_null_instance;
};

#endif
