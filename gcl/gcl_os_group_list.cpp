// The group list and its collection instance.
#include "gcl_os_group_list.h"

template class KT_TDynamicCollection<GCL_OSGroup, KT_CUnmanaged>;
template class KT_TCollectionActiveIterator<GCL_OSGroup>;
