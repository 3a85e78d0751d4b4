// The view tags' instances of the list and cursor templates, exported as
// their extern declarations say.
#include "rpo_view_manager.h"
#include "rpo_view_tag_list.h"

template class RPO_ListBase<RPO_ViewTag>;
template class GCL_Cursor<RPO_ViewTag>;
template class GCL_SimpleCursor<RPO_ViewTag>;
template class GCL_CursorIterator<RPO_ViewTag>;
