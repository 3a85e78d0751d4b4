/*
 * Instantiates the handle template for attribute types in this one unit.
 */
#include "rpo_attribute_type.h"

template class RPO_TypeFamily<RPO_AttributeTypeRep>;
