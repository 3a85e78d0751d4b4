/*
 * Instantiates the list template for attribute type handles in this unit.
 */
#include "rpo_attribute_type_list.h"

template class RPO_ListBase<RPO_AttributeType>;
