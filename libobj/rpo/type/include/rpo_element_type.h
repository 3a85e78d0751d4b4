// RPO_ElementType: handle of element types.
#ifndef VELO_RPO_ELEMENT_TYPE_H
#define VELO_RPO_ELEMENT_TYPE_H

#include "rpo_element_type_rep.h"
#include "rpo_type_family.h"

// A handle whose own queries pass straight to the body with the caller's status and output
// arguments, so results and failure rules are the body's.
extern template class VELORPO_API RPO_TypeFamily<RPO_ElementTypeRep>;

class VELORPO_API RPO_ElementType : public RPO_TypeFamily<RPO_ElementTypeRep> {
 public:
  using RPO_TypeFamily<RPO_ElementTypeRep>::RPO_TypeFamily;
  ~RPO_ElementType() {}

  // The body sets inherited whatever the status, so check the status before relying on it.
  void type_manager(GCL_Status& st, GCL_String& name, bool& inherited) const {
    body()->type_manager(st, name, inherited);
  }
  // On failure defining keeps its earlier handle, which must not be taken for the answer.
  void type_manager(GCL_Status& st, GCL_String& name, RPO_ElementType& defining) const {
    body()->type_manager(st, name, defining);
  }
  void type_manager(GCL_Status& st, GCL_String& name) const { body()->type_manager(st, name); }
  // A type without a supertype gives RPO_E_NOT_FOUND and leaves out untouched, so a loop up the
  // chain must stop on the status.
  void supertype(GCL_Status& st, RPO_ElementType& out) const { body()->supertype(st, out); }
  void ptime(GCL_Status& st, bool& out) const { body()->ptime(st, out); }
  void mergetype(GCL_Status& st, vob_mergetype_s& out) const { body()->mergetype(st, out); }
};

#endif
