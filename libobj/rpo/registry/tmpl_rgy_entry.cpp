// The registry entries' instances of the list and map templates.
#include "rpo_registry_entry_cache.h"
#include "rpo_registry_entry_list.h"

template class RPO_ListBase<RPO_RegistryEntry>;
template class KT_TDynamicMap<RPO_Uuid, RPO_RegistryEntry, 256u, KT_CUnmanaged>;
