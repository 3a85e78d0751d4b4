// RPO_BranchType: handle of branch types.
#ifndef VELO_RPO_BRANCH_TYPE_H
#define VELO_RPO_BRANCH_TYPE_H

#include "rpo_branch_type_rep.h"
#include "rpo_type_family.h"

// The family template supplies the constructors and the behaviour; this handle adds no operation
// of its own, and the template's non-inline members are instantiated elsewhere.
extern template class VELORPO_API RPO_TypeFamily<RPO_BranchTypeRep>;

class VELORPO_API RPO_BranchType : public RPO_TypeFamily<RPO_BranchTypeRep> {
 public:
  using RPO_TypeFamily<RPO_BranchTypeRep>::RPO_TypeFamily;
  ~RPO_BranchType() {}
};

#endif
