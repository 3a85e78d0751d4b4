/*
 * Holds pending changes to a type's occurs, globalness and master kind. Each setter stores its
 * value and raises its own bit in m_type_change_mask, so a value set to 0 can be told from one
 * never set.
 */
#include "rpo_type_obj_update.h"

RPO_TypeObjUpdate::RPO_TypeObjUpdate()
    : m_occurs(0), m_globalness(0), m_master_kind(0), m_type_change_mask(0) {}

RPO_TypeObjUpdate::RPO_TypeObjUpdate(const RPO_Update& other)
    : RPO_NamedObjUpdate(other),
      m_occurs(0),
      m_globalness(0),
      m_master_kind(0),
      m_type_change_mask(0) {
  // An update of another kind leaves the fields and the mask at 0; only the base part is built
  // from it.
  if (!other.IsKindOf(TypeObjUpdate)) return;
  const auto* from = dynamic_cast<const RPO_TypeObjUpdate*>(&other);
  if (!from) return;
  m_occurs = from->m_occurs;
  m_globalness = from->m_globalness;
  m_master_kind = from->m_master_kind;
  m_type_change_mask = from->m_type_change_mask;
}

RPO_TypeObjUpdate::~RPO_TypeObjUpdate() {}

RPO_Update::UpdateType RPO_TypeObjUpdate::IsA() const { return TypeObjUpdate; }

bool RPO_TypeObjUpdate::IsKindOf(UpdateType type) const {
  return type == TypeObjUpdate || RPO_NamedObjUpdate::IsKindOf(type);
}

bool RPO_TypeObjUpdate::Changed() const {
  return m_type_change_mask != 0 || RPO_NamedObjUpdate::Changed();
}

// Looks at this class's mask alone: an update with only RPO_NamedObjUpdate changes is Changed but
// not Redefined.
bool RPO_TypeObjUpdate::Redefined() const { return m_type_change_mask != 0; }

void RPO_TypeObjUpdate::SetOccurs(vob_occurs_t occurs) {
  m_occurs = occurs;
  m_type_change_mask |= OccursSet;
}

void RPO_TypeObjUpdate::SetGlobalness(vob_globalness_t globalness) {
  m_globalness = globalness;
  m_type_change_mask |= GlobalnessSet;
}

void RPO_TypeObjUpdate::SetMasterKind(vob_master_kind_t kind) {
  m_master_kind = kind;
  m_type_change_mask |= MasterKindSet;
}
