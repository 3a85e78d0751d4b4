// RPO_FileSysObjUpdate: a VOB-object record that can also carry a file mode.
// The mode starts at 0 and goes to the VOB only when it was set.
#ifndef VELO_RPO_FILE_SYS_OBJ_UPDATE_H
#define VELO_RPO_FILE_SYS_OBJ_UPDATE_H

#include "rpo_vob_object_update.h"

class VELORPO_API RPO_FileSysObjUpdate : public RPO_VobObjectUpdate {
 public:
  enum { ModeSet = 1 };

  RPO_FileSysObjUpdate();
  ~RPO_FileSysObjUpdate() override;

  UpdateType IsA() const override;
  bool IsKindOf(UpdateType type) const override;
  bool Changed() const override;

  virtual bool HasFileMode() const;
  virtual void SetMode(const unsigned int& mode);
  virtual unsigned int Mode() const;
  virtual bool ModeChanged() const;

  unsigned int m_mode;
  uint32_t m_fs_change_mask;
};

#endif
