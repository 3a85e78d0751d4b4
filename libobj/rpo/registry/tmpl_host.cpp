// The hosts' instance of the list template.
#include "rpo_host_list.h"

template class RPO_ListBase<RPO_Host>;
