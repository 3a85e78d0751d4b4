// RPO_BranchTypeList: a list of branch types handles.
#ifndef VELO_RPO_BRANCH_TYPE_LIST_H
#define VELO_RPO_BRANCH_TYPE_LIST_H

#include "rpo_list_base.h"
#include "rpo_branch_type.h"

// The list behaviour is all inherited, with the base template's non-inline members instantiated
// once elsewhere rather than in each including source.
extern template class VELORPO_API RPO_ListBase<RPO_BranchType>;

class VELORPO_API RPO_BranchTypeList : public RPO_ListBase<RPO_BranchType> {
 public:
  explicit RPO_BranchTypeList(int chunk) : RPO_ListBase<RPO_BranchType>(chunk) {}
};

#endif
