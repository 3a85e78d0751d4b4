// RPO_ReplicaType: the handle.
#include "rpo_replica_type.h"

RPO_ReplicaType::RPO_ReplicaType(GCL_Status& st, const RPO_Vob& vob, const unsigned int& dbid)
    : RPO_NamedObj(new RPO_ReplicaTypeRep(st, vob, dbid)) {}
