// RPO_BranchRep: binding a branch of an element.
#include "rpo_branch_rep.h"


RPO_BranchRep::RPO_BranchRep(GCL_Status& st, const RPO_Vob& vob, const unsigned int& dbid)
    : RPO_FileSysObjRep(st, vob, RPO_MetaType(), dbid, false) {}
