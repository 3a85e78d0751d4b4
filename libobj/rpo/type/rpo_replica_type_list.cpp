/*
 * Instantiates the shared list template for replica type handles.
 */
#include "rpo_replica_type_list.h"

template class RPO_ListBase<RPO_ReplicaType>;
