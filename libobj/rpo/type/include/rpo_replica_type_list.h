// RPO_ReplicaTypeList: a list of replica types handles.
#ifndef VELO_RPO_REPLICA_TYPE_LIST_H
#define VELO_RPO_REPLICA_TYPE_LIST_H

#include "rpo_list_base.h"
#include "rpo_replica_type.h"

// Collects replica type handles in the common list template, whose members are linked from a
// single instantiation and not generated per including file.
extern template class VELORPO_API RPO_ListBase<RPO_ReplicaType>;

class VELORPO_API RPO_ReplicaTypeList : public RPO_ListBase<RPO_ReplicaType> {
 public:
  explicit RPO_ReplicaTypeList(int chunk) : RPO_ListBase<RPO_ReplicaType>(chunk) {}
};

#endif
