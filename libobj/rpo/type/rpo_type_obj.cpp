/*
 * Builds general type handles over an RPO_TypeObjRep body: the null instance, one passed in, or a
 * new one.
 */
#include "rpo_type_obj.h"

RPO_TypeObj::RPO_TypeObj() : RPO_NamedObj(RPO_TypeObjRep::null_instance()) {}

RPO_TypeObj::RPO_TypeObj(RPO_VobObjectRep* rep) : RPO_NamedObj(rep) {}

RPO_TypeObj::RPO_TypeObj(GCL_Status& st, const RPO_Vob& vob, const unsigned int& dbid)
    : RPO_NamedObj(new RPO_TypeObjRep(st, vob, dbid)) {}

RPO_TypeObj::RPO_TypeObj(GCL_Status& st, const RPO_Vob& vob, const RPO_MetaType& mtype,
                         const GCL_String& name)
    : RPO_NamedObj(new RPO_TypeObjRep(st, vob, mtype, name)) {}

// The cast gives null when other's body is not an RPO_TypeObjRep.
RPO_TypeObj::RPO_TypeObj(const RPO_VobObject& other)
    : RPO_NamedObj(dynamic_cast<RPO_TypeObjRep*>(other._xxx_body())) {}
