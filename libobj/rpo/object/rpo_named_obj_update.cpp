// RPO_NamedObjUpdate: the rename on top of the VOB-object record.
#include "rpo_named_obj_update.h"

RPO_NamedObjUpdate::RPO_NamedObjUpdate() : m_named_change_mask(0) {}

// Accepts a record of another kind: the base part is copied and the rename stays unset. The kind
// check must come before the cast, which is valid only for a NamedObjUpdate.
RPO_NamedObjUpdate::RPO_NamedObjUpdate(const RPO_Update& other)
    : RPO_VobObjectUpdate(other), m_named_change_mask(0) {
  if (!other.IsKindOf(NamedObjUpdate)) return;
  const auto& o = static_cast<const RPO_NamedObjUpdate&>(other);
  m_name = o.m_name;
  m_named_change_mask = o.m_named_change_mask;
}

RPO_NamedObjUpdate::~RPO_NamedObjUpdate() {}

RPO_Update::UpdateType RPO_NamedObjUpdate::IsA() const { return NamedObjUpdate; }

bool RPO_NamedObjUpdate::IsKindOf(UpdateType type) const {
  // Also true for the kinds the base class accepts, so code that handles base records takes this
  // one too.
  return type == NamedObjUpdate || RPO_VobObjectUpdate::IsKindOf(type);
}

bool RPO_NamedObjUpdate::Changed() const {
  return m_named_change_mask != 0 || RPO_VobObjectUpdate::Changed();
}

void RPO_NamedObjUpdate::SetName(const GCL_String& name) {
  m_name = name;
  // Marks the change even if the name is empty or the same as before.
  m_named_change_mask |= NameSet;
}
