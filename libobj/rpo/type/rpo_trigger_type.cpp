/*
 * Instantiates the RPO_TypeFamily template for RPO_TriggerTypeRep.
 */
#include "rpo_trigger_type.h"

template class RPO_TypeFamily<RPO_TriggerTypeRep>;
