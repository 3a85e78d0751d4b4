// RPO_RegistryEntryObject: the object entry handle.
#include "rpo_registry_entry_object.h"

// Typed handle for object entries: it starts on the null object body, or takes a given body or
// another handle's.
RPO_RegistryEntryObject::RPO_RegistryEntryObject()
    : RPO_RegistryEntry(RPO_RegistryEntryObjectRep::null_instance()) {}

RPO_RegistryEntryObject::RPO_RegistryEntryObject(RPO_RegistryEntryObjectRep* rep)
    : RPO_RegistryEntry(rep) {}

RPO_RegistryEntryObject::RPO_RegistryEntryObject(const RPO_RegistryEntry& entry)
    : RPO_RegistryEntry(entry) {}
