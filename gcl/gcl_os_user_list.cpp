// The user list and its collection instance.
#include "gcl_os_user_list.h"

template class KT_TDynamicCollection<GCL_OSUser, KT_CUnmanaged>;
template class KT_TCollectionActiveIterator<GCL_OSUser>;

GCL_OSUserList GCL_OSUserList::nil(32);
