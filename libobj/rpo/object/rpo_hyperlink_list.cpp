/*
 * Instantiates the list template for hyperlink handles, so its members are emitted here.
 */
#include "rpo_hyperlink_list.h"

template class RPO_ListBase<RPO_Hyperlink>;
