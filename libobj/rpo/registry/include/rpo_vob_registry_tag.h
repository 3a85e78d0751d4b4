// RPO_VobRegistryTag: handle over a VOB tag entry body.
#ifndef VELO_RPO_VOB_REGISTRY_TAG_H
#define VELO_RPO_VOB_REGISTRY_TAG_H

#include "rpo_registry_entry_tag.h"
#include "rpo_vob_registry_tag_rep.h"

class VELORPO_API RPO_VobRegistryTag : public RPO_RegistryEntryTag {
 public:
  RPO_VobRegistryTag();
  explicit RPO_VobRegistryTag(RPO_VobRegistryTagRep* rep);
  // A new body read from the record; kept whatever the status says.
  RPO_VobRegistryTag(GCL_Status& st, rgy_entry_h_t_struct* const& entry);
  // Shares a kind-3 entry's body (ok); any other kind gives RPO_E_FAILED and
  // the null VOB registry tag.
  RPO_VobRegistryTag(GCL_Status& st, const RPO_RegistryEntry& entry);

  RPO_VobRegistryTagRep* body() { return static_cast<RPO_VobRegistryTagRep*>(m_body); }
  const RPO_VobRegistryTagRep* body() const {
    return static_cast<const RPO_VobRegistryTagRep*>(m_body);
  }

  GCL_Status& mount_options(GCL_Status& st, RPO_VobMountOptions& out) const {
    return body()->mount_options(st, out);
  }
  const RPO_VobMountOptions& mount_options() const { return body()->mount_options(); }
  GCL_Status& mount_access(GCL_Status& st, RPO_VobMountAccess& out) const {
    return body()->mount_access(st, out);
  }
  const RPO_VobMountAccess& mount_access() const { return body()->mount_access(); }
  void mount(GCL_Status& st) { body()->mount(st); }
  void umount(GCL_Status& st) { body()->umount(st); }
  bool is_mounted(bool use_recorded) const { return body()->is_mounted(use_recorded); }
  // Updates the shared body in place.
  void update(const RPO_VobRegistryTag& other) { body()->update(*other.body()); }
};

static_assert(sizeof(RPO_VobRegistryTag) == sizeof(GCL_HandleBase), "a handle is one body pointer");

#endif
