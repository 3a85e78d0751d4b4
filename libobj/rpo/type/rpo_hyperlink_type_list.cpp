/*
 * Instantiates the shared list template for hyperlink type handles.
 */
#include "rpo_hyperlink_type_list.h"

template class RPO_ListBase<RPO_HyperlinkType>;
