// RPO_TriggerTypeUpdate: the change record of trigger types: the
// type-object values, then a whole definition, whose own bit each setter
// sets. A redefinition sends the whole definition: a part never set goes
// out as the empty definition holds it.
#ifndef VELO_RPO_TRIGGER_TYPE_UPDATE_H
#define VELO_RPO_TRIGGER_TYPE_UPDATE_H

#include "rpo_trigger_type_info.h"
#include "rpo_type_family_update.h"

extern template class VELORPO_API RPO_TypeFamilyUpdate<RPO_Update::TriggerTypeUpdate>;

class VELORPO_API RPO_TriggerTypeUpdate
    : public RPO_TypeFamilyUpdate<RPO_Update::TriggerTypeUpdate> {
 public:
  enum { InfoSet = 1 };

  RPO_TriggerTypeUpdate();
  // The type-object part of other; the definition and the own mask only
  // from a trigger-type record.
  explicit RPO_TriggerTypeUpdate(const RPO_Update& other);
  RPO_TriggerTypeUpdate(const RPO_TriggerTypeUpdate& other) = default;
  // Copies the definition and the own mask only.
  RPO_TriggerTypeUpdate& operator=(const RPO_TriggerTypeUpdate& other);
  ~RPO_TriggerTypeUpdate() override;

  void SetGlobal(bool global);
  void SetPrint(bool print);
  void SetKind(vob_trtype_kind_t kind);
  void SetObjectKind(vob_trtype_obj_kind_s object_kind);
  void SetOperations(const RPO_VobOperationList& operations);
  void SetActions(const RPO_TriggerTypeActionList& actions);
  void SetRestrictions(const RPO_TriggerTypeRestrictionList& restrictions);
  void SetExcludes(const GCL_OSUserList& excludes);

  RPO_TriggerTypeInfo m_info;
};

#endif
