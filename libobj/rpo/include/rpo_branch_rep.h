// RPO_BranchRep: the body of a branch of an element, in the minimal form the
// name resolver and the VOB side need; its operations come later.
#ifndef VELO_RPO_BRANCH_REP_H
#define VELO_RPO_BRANCH_REP_H

#include "rpo_file_sys_obj_rep.h"

class VELORPO_API RPO_BranchRep : public RPO_FileSysObjRep {
 public:
  RPO_BranchRep() {}
  RPO_BranchRep(GCL_Status& st, const RPO_Vob& vob, const unsigned int& dbid);
  ~RPO_BranchRep() override {}
};

#endif
