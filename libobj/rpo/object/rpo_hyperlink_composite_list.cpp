/*
 * Instantiates the list template for composite handles, so its members are emitted here.
 */
#include "rpo_hyperlink_composite_list.h"

template class RPO_ListBase<RPO_HyperlinkComposite>;
