// RPO_TriggerTypeRestrictionList::nil and the collection instance behind the list.
#include "rpo_trigger_type_restriction_list.h"

template class KT_TDynamicCollection<RPO_TriggerTypeRestriction, KT_CUnmanaged>;

RPO_TriggerTypeRestrictionList RPO_TriggerTypeRestrictionList::nil(32);
