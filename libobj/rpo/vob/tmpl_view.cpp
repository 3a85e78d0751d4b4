// The views' instance of the list template.
#include "rpo_view_list.h"

template class RPO_ListBase<RPO_View>;
