// RPO_BranchTypeUpdate: the change record of branch types: the type-object
// values only. Its own change mask stays 0, so it answers as the type-object record.
#ifndef VELO_RPO_BRANCH_TYPE_UPDATE_H
#define VELO_RPO_BRANCH_TYPE_UPDATE_H

#include "rpo_type_family_update.h"

extern template class VELORPO_API RPO_TypeFamilyUpdate<RPO_Update::BranchTypeUpdate>;

class VELORPO_API RPO_BranchTypeUpdate : public RPO_TypeFamilyUpdate<RPO_Update::BranchTypeUpdate> {
 public:
  RPO_BranchTypeUpdate();
  // The type-object part of other; the own mask stays 0 whatever other is.
  explicit RPO_BranchTypeUpdate(const RPO_Update& other);
  ~RPO_BranchTypeUpdate() override;
};

#endif
