/*
 * Collects changes to a trigger type's definition for RPO_TriggerTypeRep::redefine. It starts from
 * the empty trigger info; the setters write into m_info and raise InfoSet in m_own_change_mask,
 * and redefine sends nothing while that mask is zero.
 */
#include "rpo_trigger_type_update.h"

#include "rpo_type_records.h"

template class RPO_TypeFamilyUpdate<RPO_Update::TriggerTypeUpdate>;

RPO_TriggerTypeUpdate::RPO_TriggerTypeUpdate() : m_info(rpo_empty_trigger_info()) {}

RPO_TriggerTypeUpdate::RPO_TriggerTypeUpdate(const RPO_Update& other)
    : RPO_TypeFamilyUpdate(other), m_info(rpo_empty_trigger_info()) {
  // Only an update that same_family accepts brings a definition along. The mask is copied with
  // m_info, so changes pending in the source are still pending in the copy.
  if (const auto* from = same_family<RPO_TriggerTypeUpdate>(other)) {
    m_info = from->m_info;
    m_own_change_mask = from->m_own_change_mask;
  }
}

RPO_TriggerTypeUpdate& RPO_TriggerTypeUpdate::operator=(const RPO_TriggerTypeUpdate& other) {
  if (this == &other) return *this;
  m_info = other.m_info;
  m_own_change_mask = other.m_own_change_mask;
  return *this;
}

RPO_TriggerTypeUpdate::~RPO_TriggerTypeUpdate() {}

// One bit stands for the whole definition, because redefine sends m_info entire. A new setter must
// raise it too, or its change alone would not be sent.
void RPO_TriggerTypeUpdate::SetGlobal(bool global) {
  m_info.SetGlobal(global);
  m_own_change_mask |= InfoSet;
}
void RPO_TriggerTypeUpdate::SetPrint(bool print) {
  m_info.SetPrint(print);
  m_own_change_mask |= InfoSet;
}
void RPO_TriggerTypeUpdate::SetKind(vob_trtype_kind_t kind) {
  m_info.SetKind(kind);
  m_own_change_mask |= InfoSet;
}
void RPO_TriggerTypeUpdate::SetObjectKind(vob_trtype_obj_kind_s object_kind) {
  m_info.SetObjectKind(object_kind);
  m_own_change_mask |= InfoSet;
}
void RPO_TriggerTypeUpdate::SetOperations(const RPO_VobOperationList& operations) {
  m_info.SetOperations(operations);
  m_own_change_mask |= InfoSet;
}
void RPO_TriggerTypeUpdate::SetActions(const RPO_TriggerTypeActionList& actions) {
  m_info.SetActions(actions);
  m_own_change_mask |= InfoSet;
}
void RPO_TriggerTypeUpdate::SetRestrictions(const RPO_TriggerTypeRestrictionList& restrictions) {
  m_info.SetRestrictions(restrictions);
  m_own_change_mask |= InfoSet;
}
void RPO_TriggerTypeUpdate::SetExcludes(const GCL_OSUserList& excludes) {
  m_info.SetExcludes(excludes);
  m_own_change_mask |= InfoSet;
}
