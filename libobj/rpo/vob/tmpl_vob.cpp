// The open VOBs' instance of the list template.
#include "rpo_vob_list.h"

template class RPO_ListBase<RPO_Vob>;
