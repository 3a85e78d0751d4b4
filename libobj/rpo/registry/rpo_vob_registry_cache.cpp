// RPO_VobRegistryCache: the registry bodies by server host name.
#include "rpo_vob_registry_cache.h"

#include "rpo_registry_hash.h"

// Maps server host names to registry bodies held by plain pointer, with the names hashed by
// RPO_RegistryStringHash. Nothing here counts references or deletes a body;
// RPO_VobRegistryRep::get_rep takes the cache's reference before it binds one.
RPO_VobRegistryCache::RPO_VobRegistryCache() : Map(unsigned(CHUNK)) {
  SetHashFunction(RPO_RegistryStringHash);
}

RPO_VobRegistryCache::~RPO_VobRegistryCache() {}

RPO_VobRegistryCache& RPO_VobRegistryCache::operator=(
    const KT_TMap<GCL_String, RPO_VobRegistryRep*>& other) {
  Map::operator=(other);
  return *this;
}

RPO_VobRegistryCache& RPO_VobRegistryCache::operator=(const Map& other) {
  Map::operator=(other);
  return *this;
}

RPO_VobRegistryCache& RPO_VobRegistryCache::operator=(const RPO_VobRegistryCache& other) {
  Map::operator=(other);
  return *this;
}
