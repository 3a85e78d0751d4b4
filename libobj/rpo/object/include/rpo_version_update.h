// RPO_VersionUpdate: the file-system record of a version, with its own (never
// set) change-mask word. A version has no file mode of its own: the mode
// members log that they are not implemented and change nothing.
#ifndef VELO_RPO_VERSION_UPDATE_H
#define VELO_RPO_VERSION_UPDATE_H

#include "rpo_file_sys_obj_update.h"

class VELORPO_API RPO_VersionUpdate : public RPO_FileSysObjUpdate {
 public:
  RPO_VersionUpdate();
  ~RPO_VersionUpdate() override;

  UpdateType IsA() const override;
  bool IsKindOf(UpdateType type) const override;
  bool Changed() const override;

  bool HasFileMode() const override;
  void SetMode(const unsigned int& mode) override;
  unsigned int Mode() const override;
  bool ModeChanged() const override;

  uint32_t m_version_change_mask;
};

#endif
