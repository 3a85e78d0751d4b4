// RPO_TypeObjUpdate: the change record of every type object: the
// named-object part, then occurs, globalness and master kind, each with its
// bit in the change mask. A value means something only while its bit is set.
#ifndef VELO_RPO_TYPE_OBJ_UPDATE_H
#define VELO_RPO_TYPE_OBJ_UPDATE_H

#include <cstdint>

#include "rpo_named_obj_update.h"
#include "vob_type.h"

class VELORPO_API RPO_TypeObjUpdate : public RPO_NamedObjUpdate {
 public:
  enum { OccursSet = 1, GlobalnessSet = 2, MasterKindSet = 4 };

  RPO_TypeObjUpdate();
  // The named-object part as that class takes it; the three values and the
  // mask only from a type-object record.
  explicit RPO_TypeObjUpdate(const RPO_Update& other);
  RPO_TypeObjUpdate(const RPO_TypeObjUpdate& other) = default;
  RPO_TypeObjUpdate& operator=(const RPO_TypeObjUpdate& other) = default;
  ~RPO_TypeObjUpdate() override;

  UpdateType IsA() const override;
  bool IsKindOf(UpdateType type) const override;
  bool Changed() const override;
  // True when the record asks for a redefinition of the type.
  virtual bool Redefined() const;

  void SetOccurs(vob_occurs_t occurs);
  void SetGlobalness(vob_globalness_t globalness);
  void SetMasterKind(vob_master_kind_t kind);

  vob_occurs_t m_occurs;
  vob_globalness_t m_globalness;
  vob_master_kind_t m_master_kind;
  uint32_t m_type_change_mask;
};

#endif
