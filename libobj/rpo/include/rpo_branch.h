// RPO_Branch: handle of a branch of an element.
#ifndef VELO_RPO_BRANCH_H
#define VELO_RPO_BRANCH_H

#include "rpo_file_sys_obj.h"
#include "rpo_branch_rep.h"

class VELORPO_API RPO_Branch : public RPO_FileSysObj {
 public:
  RPO_Branch() {}
  explicit RPO_Branch(RPO_VobObjectRep* rep) : RPO_FileSysObj(rep) {}
  // Keeps the new body whatever the status says.
  RPO_Branch(GCL_Status& st, const RPO_Vob& vob, const unsigned int& dbid);
};

#endif
