// RPO_RegistryEntryTag: the tag entry handle.
#include "rpo_registry_entry_tag.h"

// Typed handle for tag entries: it starts on the null tag body, or takes a given body or handle.
RPO_RegistryEntryTag::RPO_RegistryEntryTag()
    : RPO_RegistryEntry(RPO_RegistryEntryTagRep::null_instance()) {}

RPO_RegistryEntryTag::RPO_RegistryEntryTag(RPO_RegistryEntryTagRep* rep) : RPO_RegistryEntry(rep) {}

RPO_RegistryEntryTag::RPO_RegistryEntryTag(const RPO_RegistryEntry& entry)
    : RPO_RegistryEntry(entry) {}
