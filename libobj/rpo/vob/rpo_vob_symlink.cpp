// RPO_VobSymlink: the symbolic-link handle.
#include "rpo_vob_symlink.h"

// Gives symbolic links a handle over the shared null body, a body passed in or a newly opened one.
RPO_VobSymlink::RPO_VobSymlink() : RPO_FileSysObj(RPO_VobSymlinkRep::null_instance()) {}

RPO_VobSymlink::RPO_VobSymlink(RPO_VobObjectRep* rep) : RPO_FileSysObj(rep) {}

// An object whose body is not a symbolic link gives the null instance, with no error reported.
RPO_VobSymlink::RPO_VobSymlink(const RPO_VobObject& object)
    : RPO_FileSysObj(dynamic_cast<RPO_VobSymlinkRep*>(object._xxx_body())
                         ? object._xxx_body()
                         : RPO_VobSymlinkRep::null_instance()) {}

RPO_VobSymlink::RPO_VobSymlink(GCL_Status& st, const RPO_Vob& vob, const unsigned int& dbid)
    : RPO_FileSysObj(new RPO_VobSymlinkRep(st, vob, dbid)) {}

RPO_VobSymlink::RPO_VobSymlink(GCL_Status& st, const RPO_ObjSelector& selector)
    : RPO_FileSysObj(new RPO_VobSymlinkRep(st, selector)) {}
