// The VOB registry objects' (and their tags' cache's) instances of the list
// and map templates.
#include "rpo_vob_registry_object_list.h"
#include "rpo_vob_rgy_obj_cache.h"
#include "rpo_vob_rgy_tag_cache.h"

template class RPO_ListBase<RPO_VobRegistryObject>;
template class KT_TDynamicMap<RPO_Uuid, RPO_VobRegistryObject, 256u, KT_CUnmanaged>;
template class KT_TDynamicMap<GCL_String, RPO_VobRegistryTag, 256u, KT_CUnmanaged>;
