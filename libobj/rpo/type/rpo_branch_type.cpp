/*
 * Instantiates the handle template for branch types in this one unit.
 */
#include "rpo_branch_type.h"

template class RPO_TypeFamily<RPO_BranchTypeRep>;
