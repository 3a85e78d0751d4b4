// The VOB regions' and registry bodies' instances of the list and map
// templates.
#include "rpo_vob_region_cache.h"
#include "rpo_vob_region_list.h"
#include "rpo_vob_registry_cache.h"

template class RPO_ListBase<RPO_VobRegion>;
template class KT_TDynamicMap<GCL_String, RPO_VobRegion, 32u, KT_CUnmanaged>;
template class KT_TDynamicMap<GCL_String, RPO_VobRegistryRep*, 8u, KT_CUnmanaged>;
