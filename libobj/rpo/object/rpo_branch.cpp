// RPO_Branch: the handle.
#include "rpo_branch.h"

// Each constructor only picks the body: the shared null one, a newly bound one, or another
// handle's, which becomes no body unless it is a branch body.
RPO_Branch::RPO_Branch() : RPO_FileSysObj(RPO_BranchRep::null_instance()) {}

RPO_Branch::RPO_Branch(const RPO_VobObject& other)
    : RPO_FileSysObj(dynamic_cast<RPO_BranchRep*>(other._xxx_body())) {}

RPO_Branch::RPO_Branch(GCL_Status& st, const RPO_ObjSelector& selector)
    : RPO_FileSysObj(new RPO_BranchRep(st, selector)) {}

RPO_Branch::RPO_Branch(GCL_Status& st, const RPO_Vob& vob, const unsigned int& dbid)
    : RPO_FileSysObj(new RPO_BranchRep(st, vob, dbid)) {}
