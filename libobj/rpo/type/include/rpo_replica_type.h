// RPO_ReplicaType: handle of replica types.
#ifndef VELO_RPO_REPLICA_TYPE_H
#define VELO_RPO_REPLICA_TYPE_H

#include "rpo_replica_type_rep.h"
#include "rpo_type_family.h"

// Gives replica types a typed handle which, besides the family's operations, forwards queries
// about the definition to the body.
extern template class VELORPO_API RPO_TypeFamily<RPO_ReplicaTypeRep>;

class VELORPO_API RPO_ReplicaType : public RPO_TypeFamily<RPO_ReplicaTypeRep> {
 public:
  using RPO_TypeFamily<RPO_ReplicaTypeRep>::RPO_TypeFamily;
  ~RPO_ReplicaType() {}

  // Needs a body: a handle converted from an object of another family holds none to forward to.
  void info(GCL_Status& st, RPO_ReplicaTypeInfo& out) const { body()->info(st, out); }
  void filters(GCL_Status& st, RPO_VobFilterList& out) const { body()->filters(st, out); }
  void gateway_dbid(GCL_Status& st, unsigned int& out) const { body()->gateway_dbid(st, out); }
};

#endif
