// RPO_ElementTypeRep: the body of element types (VOB_MTYPE_ELEMENT_TYPE).
#ifndef VELO_RPO_ELEMENT_TYPE_REP_H
#define VELO_RPO_ELEMENT_TYPE_REP_H

#include "rpo_element_type_update.h"
#include "rpo_type_family_rep.h"

class RPO_ElementType;
class RPO_ElementTypeRep;
extern template class VELORPO_API
    RPO_TypeFamilyRep<RPO_ElementTypeRep, RPO_ElementTypeUpdate, VOB_MTYPE_ELEMENT_TYPE, true>;

class VELORPO_API RPO_ElementTypeRep
    : public RPO_TypeFamilyRep<RPO_ElementTypeRep, RPO_ElementTypeUpdate, VOB_MTYPE_ELEMENT_TYPE,
                               true> {
 public:
  static constexpr const char* kTitle = "Element Type Rep";

  // (), (status, VOB, dbid), (status, selector), (status, selector, VOB).
  using RPO_TypeFamilyRep::RPO_TypeFamilyRep;

  // The manager's name and the dbid of the type that defines it (this type
  // or a supertype); on failure "" and 0.
  void type_manager(GCL_Status& st, GCL_String& name, unsigned int& defining) const;
  // inherited: the manager comes from a supertype (set whatever the status).
  void type_manager(GCL_Status& st, GCL_String& name, bool& inherited) const;
  // defining: the type that defines the manager; untouched on failure.
  void type_manager(GCL_Status& st, GCL_String& name, RPO_ElementType& defining) const;
  void type_manager(GCL_Status& st, GCL_String& name) const;
  // RPO_E_NOT_FOUND when the type has none; out untouched on failure.
  void supertype(GCL_Status& st, RPO_ElementType& out) const;
  void ptime(GCL_Status& st, bool& out) const;
  void mergetype(GCL_Status& st, vob_mergetype_s& out) const;

  // Sends manager, supertype, globalness, ptime and merge type: each unset
  // one read back (an inherited manager as none), an unset globalness as
  // VOB_GLOBALNESS_AS_IS. A type without a supertype and a record that sets
  // none: RPO_E_NOT_FOUND and nothing sent (SetSupertype(0) sends "none").
  void redefine(GCL_Status& st, const RPO_ElementTypeUpdate& record, const GCL_String& comment);

  void insert_own(std::ostream& os) const;

  static RPO_ElementTypeRep* null_instance();

 private:
  static RPO_ElementTypeRep* m_null_instance;
};

#endif
