// RPO_DerivedObjectRep: binding a derived object.
#include "rpo_derived_object_rep.h"


RPO_DerivedObjectRep::RPO_DerivedObjectRep(GCL_Status& st, const RPO_Vob& vob, const unsigned int& dbid)
    : RPO_FileSysObjRep(st, vob, RPO_MetaType(), dbid, false) {}
