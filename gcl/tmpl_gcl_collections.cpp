// Explicit instances of the container templates on the generic class
// library's item types.
#include "tmpl_gcl_collections.h"

#include <iostream>

template class KT_TDynamicCollection<GCL_HandleBase, KT_CUnmanaged>;
template class KT_TCollectionActiveIterator<GCL_HandleBase>;
template class KT_TDynamicCollection<GCL_Status, KT_CUnmanaged>;
template class KT_TCollectionActiveIterator<GCL_Status>;
template class KT_TDynamicCollection<int, KT_CUnmanaged>;
template class KT_TCollectionActiveIterator<int>;
template class KT_TUnboundedStack<GCL_String, KT_CUnmanaged>;
template class KT_TStackActiveIterator<GCL_String>;
