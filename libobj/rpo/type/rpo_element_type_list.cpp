/*
 * Instantiates the shared list template for element type handles.
 */
#include "rpo_element_type_list.h"

template class RPO_ListBase<RPO_ElementType>;
