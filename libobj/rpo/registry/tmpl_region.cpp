// The regions' instances of the list and map templates.
#include "rpo_region_cache.h"
#include "rpo_region_list.h"

template class RPO_ListBase<RPO_Region>;
template class KT_TDynamicMap<GCL_String, RPO_Region, 32u, KT_CUnmanaged>;
