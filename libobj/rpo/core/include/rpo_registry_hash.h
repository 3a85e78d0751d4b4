// Hash functions of the object library's caches: text keys by their string
// hash (0 for a string with no body), uuid keys by the uuid's own hash.
#ifndef VELO_RPO_REGISTRY_HASH_H
#define VELO_RPO_REGISTRY_HASH_H

#include "gcl_string.h"
#include "rpo_uuid.h"
#include "velorpo_export.h"

VELORPO_API unsigned int RPO_RegistryStringHash(const GCL_String& key);
VELORPO_API unsigned int RPO_RegistryUuidHash(const RPO_Uuid& key);

#endif
