// RPO_TriggerTypeActionList::nil and the collection instance behind the list.
#include "rpo_trigger_type_action_list.h"

template class KT_TDynamicCollection<RPO_TriggerTypeAction, KT_CUnmanaged>;

RPO_TriggerTypeActionList RPO_TriggerTypeActionList::nil(32);
