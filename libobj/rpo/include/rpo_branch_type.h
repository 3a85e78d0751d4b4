// RPO_BranchType: handle of a branch type.
#ifndef VELO_RPO_BRANCH_TYPE_H
#define VELO_RPO_BRANCH_TYPE_H

#include "rpo_named_obj.h"
#include "rpo_branch_type_rep.h"

class VELORPO_API RPO_BranchType : public RPO_NamedObj {
 public:
  RPO_BranchType() {}
  explicit RPO_BranchType(RPO_VobObjectRep* rep) : RPO_NamedObj(rep) {}
  // Keeps the new body whatever the status says.
  RPO_BranchType(GCL_Status& st, const RPO_Vob& vob, const unsigned int& dbid);
};

#endif
