// The VOB registry tags' instance of the list template.
#include "rpo_vob_registry_tag_list.h"

template class RPO_ListBase<RPO_VobRegistryTag>;
