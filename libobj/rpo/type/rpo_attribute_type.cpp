// RPO_AttributeType: the handle.
#include "rpo_attribute_type.h"

RPO_AttributeType::RPO_AttributeType(GCL_Status& st, const RPO_Vob& vob, const unsigned int& dbid)
    : RPO_NamedObj(new RPO_AttributeTypeRep(st, vob, dbid)) {}
