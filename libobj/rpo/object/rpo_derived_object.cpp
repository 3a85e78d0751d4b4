// RPO_DerivedObject: the handle.
#include "rpo_derived_object.h"

RPO_DerivedObject::RPO_DerivedObject(GCL_Status& st, const RPO_Vob& vob, const unsigned int& dbid)
    : RPO_FileSysObj(new RPO_DerivedObjectRep(st, vob, dbid)) {}
