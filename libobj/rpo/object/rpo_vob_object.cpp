// RPO_VobObject: the object handle.
#include "rpo_vob_object.h"

// Wraps an RPO_VobObjectRep body in a handle: the null instance by default, otherwise a new body,
// one resolved from a selector, or one passed in.
RPO_VobObject::RPO_VobObject() : GCL_Handle<RPO_VobObjectRep>(RPO_VobObjectRep::null_instance()) {}

RPO_VobObject::RPO_VobObject(GCL_Status& st, const RPO_Vob& vob, const unsigned int& dbid)
    : GCL_Handle<RPO_VobObjectRep>(new RPO_VobObjectRep(st, vob, dbid)) {}

RPO_VobObject::RPO_VobObject(GCL_Status& st, const RPO_ObjSelector& selector)
    : GCL_Handle<RPO_VobObjectRep>(RPO_VobObjectRep::construct(st, selector)) {}

RPO_VobObject::RPO_VobObject(RPO_VobObjectRep* rep) : GCL_Handle<RPO_VobObjectRep>(rep) {}

// A data member added to RPO_VobObject would break this.
static_assert(sizeof(RPO_VobObject) == sizeof(GCL_HandleBase), "a handle holds one body pointer");
