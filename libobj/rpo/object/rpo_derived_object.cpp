// RPO_DerivedObject: the handle.
#include "rpo_derived_object.h"

// Builds handles over a rep: the null instance, a new one, or the body of another object, where
// dynamic_cast gives the base a null pointer if the kind differs.
RPO_DerivedObject::RPO_DerivedObject() : RPO_FileSysObj(RPO_DerivedObjectRep::null_instance()) {}

RPO_DerivedObject::RPO_DerivedObject(const RPO_VobObject& other)
    : RPO_FileSysObj(dynamic_cast<RPO_DerivedObjectRep*>(other._xxx_body())) {}

RPO_DerivedObject::RPO_DerivedObject(GCL_Status& st, const RPO_Vob& vob, const unsigned int& dbid)
    : RPO_FileSysObj(new RPO_DerivedObjectRep(st, vob, dbid)) {}

RPO_DerivedObject::RPO_DerivedObject(GCL_Status& st, const RPO_ObjSelector& selector)
    : RPO_FileSysObj(new RPO_DerivedObjectRep(st, selector)) {}
