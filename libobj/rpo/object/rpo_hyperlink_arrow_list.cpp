/*
 * Instantiates the shared list template for hyperlink arrows.
 */
#include "rpo_hyperlink_arrow_list.h"

template class RPO_ListBase<RPO_HyperlinkArrow>;
