// RPO_Branch: the handle.
#include "rpo_branch.h"

RPO_Branch::RPO_Branch(GCL_Status& st, const RPO_Vob& vob, const unsigned int& dbid)
    : RPO_FileSysObj(new RPO_BranchRep(st, vob, dbid)) {}
