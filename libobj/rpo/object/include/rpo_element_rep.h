// RPO_ElementRep: the body of an element of a VOB (VOB_MTYPE_FILE_ELEMENT, and
// _DIRECTORY_ELEMENT for a directory element): its type, triggers, leaf name
// and checkout.
#ifndef VELO_RPO_ELEMENT_REP_H
#define VELO_RPO_ELEMENT_REP_H

#include "rpo_file_sys_obj_rep.h"

class RPO_ElementType;
class RPO_TriggerTypeList;

class VELORPO_API RPO_ElementRep : public RPO_FileSysObjRep {
 public:
  RPO_ElementRep();
  // Tests the meta-type only when st is ok on entry; a wrong one gives
  // RPO_E_WRONG_KIND and a null body.
  RPO_ElementRep(GCL_Status& st, const RPO_Vob& vob, const unsigned int& dbid);
  RPO_ElementRep(GCL_Status& st, const RPO_ObjSelector& selector);
  ~RPO_ElementRep() override;

  // Resolves a pathname selector through the element lookup.
  void init(GCL_Status& st, const RPO_ObjSelector& selector);

  void eltype(GCL_Status& st, RPO_ElementType& out) const;
  bool is_directory(GCL_Status& st, bool& out) const;
  // The last component of the element's pathname in view.
  void name(GCL_Status& st, const RPO_ViewTag& view, GCL_String& out) const;
  // Attached (plain true) or inheritable (false) trigger types.
  void triggers(GCL_Status& st, RPO_TriggerTypeList& out, bool plain) const;
  // Checks out the version the cached selector names, in its view.
  void checkout(GCL_Status& st, const GCL_String& comment, bool unreserved, bool second);

  std::ostream& insert(std::ostream& os) const override;

  static RPO_ElementRep* null_instance();

 private:
  static RPO_ElementRep* m_null_instance;
};

#endif
