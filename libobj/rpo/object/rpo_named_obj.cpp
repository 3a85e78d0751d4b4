// RPO_NamedObj: the named-object handle.
#include "rpo_named_obj.h"

RPO_NamedObj::RPO_NamedObj() : RPO_VobObject(RPO_NamedObjRep::null_instance()) {}

RPO_NamedObj::RPO_NamedObj(RPO_VobObjectRep* rep) : RPO_VobObject(rep) {}

RPO_NamedObj::RPO_NamedObj(GCL_Status& st, const RPO_Vob& vob, const unsigned int& dbid,
                           bool check)
    : RPO_VobObject(new RPO_NamedObjRep(st, vob, dbid, check)) {}

RPO_NamedObj::RPO_NamedObj(GCL_Status& st, const RPO_Vob& vob, const RPO_MetaType& mtype,
                           const GCL_String& name)
    : RPO_VobObject(new RPO_NamedObjRep(st, vob, mtype, GCL_String(name))) {}

// If the other object's body is not a named-object body, the cast gives null and this handle has
// no body at all, not the null instance. Check _xxx_body() before calling through it.
RPO_NamedObj::RPO_NamedObj(const RPO_VobObject& other)
    : RPO_VobObject(dynamic_cast<RPO_NamedObjRep*>(other._xxx_body())) {}

// Named-object handles must not gain data members; state belongs in the body.
static_assert(sizeof(RPO_NamedObj) == sizeof(GCL_HandleBase), "a handle holds one body pointer");
