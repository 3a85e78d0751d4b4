// The versions' instances of the list and cursor templates, exported as
// their extern declarations say.
#include "rpo_version_list.h"

template class RPO_ListBase<RPO_Version>;
template class GCL_Cursor<RPO_Version>;
template class GCL_SimpleCursor<RPO_Version>;
