// RPO_FileSysObj: the file-system object handle.
#include "rpo_file_sys_obj.h"

// A default handle points at the shared null body.
RPO_FileSysObj::RPO_FileSysObj() : RPO_VobObject(RPO_FileSysObjRep::null_instance()) {}

RPO_FileSysObj::RPO_FileSysObj(RPO_VobObjectRep* rep) : RPO_VobObject(rep) {}

// The cast yields a null pointer when the other object's body is not a file-system one, so this
// handle then gets no body.
RPO_FileSysObj::RPO_FileSysObj(const RPO_VobObject& other)
    : RPO_VobObject(dynamic_cast<RPO_FileSysObjRep*>(other._xxx_body())) {}

RPO_FileSysObj::RPO_FileSysObj(GCL_Status& st, const RPO_ObjSelector& selector)
    : RPO_VobObject(new RPO_FileSysObjRep(st, selector)) {}

// No expected meta-type is given, so check alone decides whether the body tests it.
RPO_FileSysObj::RPO_FileSysObj(GCL_Status& st, const RPO_Vob& vob, const unsigned int& dbid,
                               bool check)
    : RPO_VobObject(new RPO_FileSysObjRep(st, vob, RPO_MetaType(), dbid, check)) {}

static_assert(sizeof(RPO_FileSysObj) == sizeof(GCL_HandleBase), "a handle holds one body pointer");
