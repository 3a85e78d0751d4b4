// RPO_NamedObjUpdate: a VOB-object record that can also rename the object.
#ifndef VELO_RPO_NAMED_OBJ_UPDATE_H
#define VELO_RPO_NAMED_OBJ_UPDATE_H

#include "rpo_vob_object_update.h"

class VELORPO_API RPO_NamedObjUpdate : public RPO_VobObjectUpdate {
 public:
  enum { NameSet = 1 };

  RPO_NamedObjUpdate();
  // The VOB-object part as that class takes it; the name only from a
  // named-object record.
  explicit RPO_NamedObjUpdate(const RPO_Update& other);
  RPO_NamedObjUpdate(const RPO_NamedObjUpdate& other) = default;
  RPO_NamedObjUpdate& operator=(const RPO_NamedObjUpdate& other) = default;
  ~RPO_NamedObjUpdate() override;

  UpdateType IsA() const override;
  bool IsKindOf(UpdateType type) const override;
  bool Changed() const override;

  void SetName(const GCL_String& name);

  GCL_String m_name;
  uint32_t m_named_change_mask;
};

#endif
