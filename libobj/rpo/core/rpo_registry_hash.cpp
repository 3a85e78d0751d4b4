// The caches' hash functions.
#include "rpo_registry_hash.h"

unsigned int RPO_RegistryStringHash(const GCL_String& key) { return key.hash(); }

unsigned int RPO_RegistryUuidHash(const RPO_Uuid& key) { return key.hash(); }
