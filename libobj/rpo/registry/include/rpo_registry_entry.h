// RPO_RegistryEntry: the handle every registry handle derives from; the
// typed handles share the body of one entry.
#ifndef VELO_RPO_REGISTRY_ENTRY_H
#define VELO_RPO_REGISTRY_ENTRY_H

#include "gcl_handle.h"
#include "rpo_registry_entry_rep.h"

class VELORPO_API RPO_RegistryEntry : public GCL_Handle<RPO_RegistryEntryRep> {
 public:
  RPO_RegistryEntry();
  // Null leaves the handle without a body.
  explicit RPO_RegistryEntry(RPO_RegistryEntryRep* rep);

  // RGY_KIND_NONE for a handle without a body. The others are for handles
  // that hold one.
  long kind() const;
  const RPO_Uuid& uuid() const { return body()->uuid(); }
  GCL_Status& uuid(GCL_Status& st, RPO_Uuid& out) const { return body()->uuid(st, out); }
  const GCL_StringList& attributes() const { return body()->attributes(); }
  GCL_Status& attributes(GCL_Status& st, GCL_StringList& out) const {
    return body()->attributes(st, out);
  }
  RPO_RegistryEntryKey key() const { return body()->key(); }
  void rgy_entry_info(GCL_Status& st, RPO_RgyEntryInfo& info) const {
    body()->rgy_entry_info(st, info);
  }
};

static_assert(sizeof(RPO_RegistryEntry) == sizeof(GCL_HandleBase), "a handle is one body pointer");

#endif
