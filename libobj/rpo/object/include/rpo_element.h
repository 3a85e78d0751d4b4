// RPO_Element: handle of an element of a VOB (VOB_MTYPE_DIRECTORY_ELEMENT and
// _FILE_ELEMENT).
#ifndef VELO_RPO_ELEMENT_H
#define VELO_RPO_ELEMENT_H

#include "rpo_element_rep.h"
#include "rpo_file_sys_obj.h"

class VELORPO_API RPO_Element : public RPO_FileSysObj {
 public:
  // Over the shared null element body.
  RPO_Element();
  explicit RPO_Element(RPO_VobObjectRep* rep) : RPO_FileSysObj(rep) {}
  // The other's body when it is an element body, else no body at all.
  explicit RPO_Element(const RPO_VobObject& other);
  // The new body stays whatever the status (null after a failed check).
  RPO_Element(GCL_Status& st, const RPO_Vob& vob, const unsigned int& dbid);
  RPO_Element(GCL_Status& st, const RPO_ObjSelector& selector);
  ~RPO_Element() {}

  RPO_ElementRep* body() { return static_cast<RPO_ElementRep*>(m_body); }
  const RPO_ElementRep* body() const { return static_cast<const RPO_ElementRep*>(m_body); }

  bool is_directory(GCL_Status& st, bool& out) const { return body()->is_directory(st, out); }
  void eltype(GCL_Status& st, RPO_ElementType& out) const { body()->eltype(st, out); }
  void name(GCL_Status& st, const RPO_ViewTag& view, GCL_String& out) const {
    body()->name(st, view, out);
  }
  void triggers(GCL_Status& st, RPO_TriggerTypeList& out) const {
    body()->triggers(st, out, true);
  }
  void inheritable_triggers(GCL_Status& st, RPO_TriggerTypeList& out) const {
    body()->triggers(st, out, false);
  }
  void checkout(GCL_Status& st, const GCL_String& comment, bool first, bool second) {
    body()->checkout(st, comment, first, second);
  }
};

#endif
