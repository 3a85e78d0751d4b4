// RPO_RegistryEntry: the registry entry handle.
#include "rpo_registry_entry.h"

// Handles start on the shared null body, and kind() answers RGY_KIND_NONE when no body is set.
RPO_RegistryEntry::RPO_RegistryEntry() { set_rep(RPO_RegistryEntryRep::null_instance()); }

RPO_RegistryEntry::RPO_RegistryEntry(RPO_RegistryEntryRep* rep) {
  if (rep) set_rep(rep);
}

long RPO_RegistryEntry::kind() const { return body() ? body()->kind() : RGY_KIND_NONE; }
