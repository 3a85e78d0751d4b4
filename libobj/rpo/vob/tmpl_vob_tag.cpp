// The VOB tags' instance of the list template.
#include "rpo_vob_tag_list.h"

template class RPO_ListBase<RPO_VobTag>;
