// The string list's instance of the handle-list templates.
#include <iostream>

#include "gcl_string_list.h"

template class RPO_ListBase<GCL_String>;
template class RPO_ListBaseActiveIterator<GCL_String>;

GCL_StringList GCL_StringList::nil(32);
