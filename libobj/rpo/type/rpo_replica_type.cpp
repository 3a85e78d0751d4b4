/*
 * Instantiates the shared type handle template over the replica type rep.
 */
#include "rpo_replica_type.h"

template class RPO_TypeFamily<RPO_ReplicaTypeRep>;
