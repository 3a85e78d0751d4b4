// RPO_VobObjectUpdate: comment, owner and group changes.
#include "rpo_vob_object_update.h"

// Gathers pending changes to comment, owner and group: each setter stores its value and sets its
// bit in m_change_mask, and Changed reads only the mask, so setting a value equal to the one
// already held still counts as a change.
RPO_VobObjectUpdate::RPO_VobObjectUpdate() : m_change_mask(0) {}

RPO_VobObjectUpdate::RPO_VobObjectUpdate(const RPO_Update& other) : m_change_mask(0) {
  // With another kind of update the mask stays 0, an empty change; the static_cast below relies on
  // this check.
  if (!other.IsKindOf(VobObjectUpdate)) return;
  const auto& o = static_cast<const RPO_VobObjectUpdate&>(other);
  m_comments = o.m_comments;
  m_change_mask = o.m_change_mask;
  m_owner = o.m_owner;
  m_group = o.m_group;
}

RPO_VobObjectUpdate::~RPO_VobObjectUpdate() {}

RPO_Update::UpdateType RPO_VobObjectUpdate::IsA() const { return VobObjectUpdate; }

bool RPO_VobObjectUpdate::IsKindOf(UpdateType type) const { return type == VobObjectUpdate; }

bool RPO_VobObjectUpdate::Changed() const { return m_change_mask != 0; }

void RPO_VobObjectUpdate::SetComments(const GCL_String& comments) {
  m_comments = comments;
  m_change_mask |= CommentsSet;
}

void RPO_VobObjectUpdate::SetOwner(const GCL_OSUser& owner) {
  m_owner = owner;
  m_change_mask |= OwnerSet;
}

void RPO_VobObjectUpdate::SetGroup(const GCL_OSGroup& group) {
  m_group = group;
  m_change_mask |= GroupSet;
}
