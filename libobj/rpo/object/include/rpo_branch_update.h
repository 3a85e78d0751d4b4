// RPO_BranchUpdate: the file-system record of a branch, with its own (never
// set) change-mask word. A branch has no file mode of its own: the mode
// members log that they are not implemented and change nothing.
#ifndef VELO_RPO_BRANCH_UPDATE_H
#define VELO_RPO_BRANCH_UPDATE_H

#include "rpo_file_sys_obj_update.h"

class VELORPO_API RPO_BranchUpdate : public RPO_FileSysObjUpdate {
 public:
  RPO_BranchUpdate();
  ~RPO_BranchUpdate() override;

  UpdateType IsA() const override;
  bool IsKindOf(UpdateType type) const override;
  bool Changed() const override;

  bool HasFileMode() const override;
  void SetMode(const unsigned int& mode) override;
  unsigned int Mode() const override;
  bool ModeChanged() const override;

  uint32_t m_branch_change_mask;
};

#endif
