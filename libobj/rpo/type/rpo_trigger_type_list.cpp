/*
 * Instantiates the RPO_ListBase template for lists of RPO_TriggerType handles.
 */
#include "rpo_trigger_type_list.h"

template class RPO_ListBase<RPO_TriggerType>;
