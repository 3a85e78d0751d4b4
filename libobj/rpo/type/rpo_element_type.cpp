// RPO_ElementType: the handle.
#include "rpo_element_type.h"

RPO_ElementType::RPO_ElementType(GCL_Status& st, const RPO_Vob& vob, const unsigned int& dbid)
    : RPO_NamedObj(new RPO_ElementTypeRep(st, vob, dbid)) {}
