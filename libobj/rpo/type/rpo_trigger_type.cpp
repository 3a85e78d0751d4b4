// RPO_TriggerType: the handle.
#include "rpo_trigger_type.h"

RPO_TriggerType::RPO_TriggerType(GCL_Status& st, const RPO_Vob& vob, const unsigned int& dbid)
    : RPO_NamedObj(new RPO_TriggerTypeRep(st, vob, dbid)) {}
