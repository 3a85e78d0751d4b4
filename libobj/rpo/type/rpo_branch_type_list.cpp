/*
 * Instantiates the list template for branch type handles in this unit.
 */
#include "rpo_branch_type_list.h"

template class RPO_ListBase<RPO_BranchType>;
