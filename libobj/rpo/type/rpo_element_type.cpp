/*
 * Instantiates the shared type handle template over the element type rep.
 */
#include "rpo_element_type.h"

template class RPO_TypeFamily<RPO_ElementTypeRep>;
