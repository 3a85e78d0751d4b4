// RPO_Branch: handle of a branch of an element.
#ifndef VELO_RPO_BRANCH_H
#define VELO_RPO_BRANCH_H

#include "rpo_branch_rep.h"
#include "rpo_file_sys_obj.h"

class VELORPO_API RPO_Branch : public RPO_FileSysObj {
 public:
  // Over the shared null branch body.
  RPO_Branch();
  explicit RPO_Branch(RPO_VobObjectRep* rep) : RPO_FileSysObj(rep) {}
  // The other's body when it is a branch body, else no body at all.
  explicit RPO_Branch(const RPO_VobObject& other);
  // The new body stays whatever the status.
  RPO_Branch(GCL_Status& st, const RPO_ObjSelector& selector);
  RPO_Branch(GCL_Status& st, const RPO_Vob& vob, const unsigned int& dbid);
  ~RPO_Branch() {}

  RPO_BranchRep* body() { return static_cast<RPO_BranchRep*>(m_body); }
  const RPO_BranchRep* body() const { return static_cast<const RPO_BranchRep*>(m_body); }

  void element(GCL_Status& st, RPO_Element& out) const { body()->element(st, out); }
  void base(GCL_Status& st, RPO_Version& out) const { body()->base(st, out); }
  void brtype(GCL_Status& st, RPO_BranchType& out) const { body()->brtype(st, out); }
  void latest_version(GCL_Status& st, RPO_Version& out) const { body()->latest_version(st, out); }
  void id_string(GCL_Status& st, GCL_String& out) const { body()->id_string(st, out); }
  void file_mode(GCL_Status& st, unsigned int& mode) const { body()->file_mode(st, mode); }
  void set_file_mode(GCL_Status& st, const unsigned int& mode, const GCL_String& comment) {
    body()->set_file_mode(st, mode, comment);
  }
};

#endif
