// RPO_ReplicaType: handle of a replica type.
#ifndef VELO_RPO_REPLICA_TYPE_H
#define VELO_RPO_REPLICA_TYPE_H

#include "rpo_named_obj.h"
#include "rpo_replica_type_rep.h"

class VELORPO_API RPO_ReplicaType : public RPO_NamedObj {
 public:
  RPO_ReplicaType() {}
  explicit RPO_ReplicaType(RPO_VobObjectRep* rep) : RPO_NamedObj(rep) {}
  // Keeps the new body whatever the status says.
  RPO_ReplicaType(GCL_Status& st, const RPO_Vob& vob, const unsigned int& dbid);
};

#endif
