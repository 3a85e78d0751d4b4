// RPO_BranchType: the handle.
#include "rpo_branch_type.h"

RPO_BranchType::RPO_BranchType(GCL_Status& st, const RPO_Vob& vob, const unsigned int& dbid)
    : RPO_NamedObj(new RPO_BranchTypeRep(st, vob, dbid)) {}
