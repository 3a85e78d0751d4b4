// RPO_RegistryEntryTag: handle over a tag entry body.
#ifndef VELO_RPO_REGISTRY_ENTRY_TAG_H
#define VELO_RPO_REGISTRY_ENTRY_TAG_H

#include "rpo_registry_entry.h"
#include "rpo_registry_entry_tag_rep.h"

// Gives a registry entry handle the typed view of a tag, passing its getters on to the tag body.
// The handle keeps nothing of its own, so handles made from one entry read the same fields.
class VELORPO_API RPO_RegistryEntryTag : public RPO_RegistryEntry {
 public:
  RPO_RegistryEntryTag();
  explicit RPO_RegistryEntryTag(RPO_RegistryEntryTagRep* rep);
  // Shares the entry's body without checking its kind: convert only entries
  // whose body is a tag body.
  explicit RPO_RegistryEntryTag(const RPO_RegistryEntry& entry);

  // Both forms cast without a check, and the getters below use the result at once, so the handle
  // must hold a tag body.
  RPO_RegistryEntryTagRep* body() { return static_cast<RPO_RegistryEntryTagRep*>(m_body); }
  const RPO_RegistryEntryTagRep* body() const {
    return static_cast<const RPO_RegistryEntryTagRep*>(m_body);
  }

  GCL_Status& name(GCL_Status& st, GCL_String& out) const { return body()->name(st, out); }
  const GCL_String& name() const { return body()->name(); }
  GCL_Status& host(GCL_Status& st, RPO_Host& out) const { return body()->host(st, out); }
  // A const host gives only its stored facts; to fetch, copy the handle, which still shares the
  // host's body.
  const RPO_Host& host() const { return body()->host(); }
  GCL_Status& gpath(GCL_Status& st, GCL_String& out) const { return body()->gpath(st, out); }
  const GCL_String& gpath() const { return body()->gpath(); }
  GCL_Status& comment(GCL_Status& st, GCL_String& out) const { return body()->comment(st, out); }
  const GCL_String& comment() const { return body()->comment(); }
  GCL_Status& region_name(GCL_Status& st, GCL_String& out) const {
    return body()->region_name(st, out);
  }
  const GCL_String& region_name() const { return body()->region_name(); }
};

// Typed and plain entry handles convert by passing the body pointer alone, so a member added here
// would be lost on the way.
static_assert(sizeof(RPO_RegistryEntryTag) == sizeof(GCL_HandleBase), "a handle is one body pointer");

#endif
