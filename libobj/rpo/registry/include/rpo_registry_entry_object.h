// RPO_RegistryEntryObject: handle over an object entry body.
#ifndef VELO_RPO_REGISTRY_ENTRY_OBJECT_H
#define VELO_RPO_REGISTRY_ENTRY_OBJECT_H

#include "rpo_registry_entry.h"
#include "rpo_registry_entry_object_rep.h"

// Gives a registry entry handle the typed view of a storage entry, passing host and path questions
// on to the object body.
class VELORPO_API RPO_RegistryEntryObject : public RPO_RegistryEntry {
 public:
  RPO_RegistryEntryObject();
  explicit RPO_RegistryEntryObject(RPO_RegistryEntryObjectRep* rep);
  // Shares the entry's body without checking its kind.
  explicit RPO_RegistryEntryObject(const RPO_RegistryEntry& entry);

  // Unchecked cast: after a conversion from a plain entry, the caller must already know that the
  // body is an object body, or host and hpath would read the wrong type.
  RPO_RegistryEntryObjectRep* body() { return static_cast<RPO_RegistryEntryObjectRep*>(m_body); }
  const RPO_RegistryEntryObjectRep* body() const {
    return static_cast<const RPO_RegistryEntryObjectRep*>(m_body);
  }

  GCL_Status& host(GCL_Status& st, RPO_Host& out) const { return body()->host(st, out); }
  const RPO_Host& host() const { return body()->host(); }
  GCL_Status& hpath(GCL_Status& st, GCL_String& out) const { return body()->hpath(st, out); }
  const GCL_String& hpath() const { return body()->hpath(); }
};

static_assert(sizeof(RPO_RegistryEntryObject) == sizeof(GCL_HandleBase), "a handle is one body pointer");

#endif
