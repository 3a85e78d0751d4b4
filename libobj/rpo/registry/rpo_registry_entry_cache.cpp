// RPO_RegistryEntryCache: registry entries by uuid.
#include "rpo_registry_entry_cache.h"

#include "rpo_registry_hash.h"

// Keeps registry entries by uuid in a map that hashes with RPO_RegistryUuidHash, set at
// construction before an entry can go in. Each assignment hands its source to the base map's and
// returns this cache.
RPO_RegistryEntryCache::RPO_RegistryEntryCache() : Map(128u) {
  SetHashFunction(RPO_RegistryUuidHash);
}

RPO_RegistryEntryCache::~RPO_RegistryEntryCache() {}

RPO_RegistryEntryCache& RPO_RegistryEntryCache::operator=(
    const KT_TMap<RPO_Uuid, RPO_RegistryEntry>& other) {
  Map::operator=(other);
  return *this;
}

RPO_RegistryEntryCache& RPO_RegistryEntryCache::operator=(const Map& other) {
  Map::operator=(other);
  return *this;
}

RPO_RegistryEntryCache& RPO_RegistryEntryCache::operator=(const RPO_RegistryEntryCache& other) {
  Map::operator=(other);
  return *this;
}
