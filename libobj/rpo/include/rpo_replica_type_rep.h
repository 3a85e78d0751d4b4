// RPO_ReplicaTypeRep: the body of a replica type (meta-type 18, checked).
#ifndef VELO_RPO_REPLICA_TYPE_REP_H
#define VELO_RPO_REPLICA_TYPE_REP_H

#include "rpo_type_obj_rep.h"

class VELORPO_API RPO_ReplicaTypeRep : public RPO_TypeObjRep {
 public:
  RPO_ReplicaTypeRep() {}
  RPO_ReplicaTypeRep(GCL_Status& st, const RPO_Vob& vob, const unsigned int& dbid)
      : RPO_TypeObjRep(st, vob, RPO_MetaType(18), dbid) {}
  ~RPO_ReplicaTypeRep() override {}
};

#endif
