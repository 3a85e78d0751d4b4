// RPO_ElementUpdate: the file-system record of an element, with its own
// (never set) change-mask word.
#ifndef VELO_RPO_ELEMENT_UPDATE_H
#define VELO_RPO_ELEMENT_UPDATE_H

#include "rpo_file_sys_obj_update.h"

class VELORPO_API RPO_ElementUpdate : public RPO_FileSysObjUpdate {
 public:
  RPO_ElementUpdate();
  ~RPO_ElementUpdate() override;

  UpdateType IsA() const override;
  bool IsKindOf(UpdateType type) const override;
  bool Changed() const override;

  uint32_t m_element_change_mask;
};

#endif
