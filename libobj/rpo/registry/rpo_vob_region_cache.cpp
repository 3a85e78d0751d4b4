// RPO_VobRegionCache: VOB regions by name.
#include "rpo_vob_region_cache.h"

#include "rpo_registry_hash.h"

// Maps region names to region handles in a hash table whose keys are hashed with
// RPO_RegistryStringHash. The assignments leave the copying to Map and return the derived type, so
// that they can be chained.
RPO_VobRegionCache::RPO_VobRegionCache() : Map(unsigned(CHUNK)) {
  SetHashFunction(RPO_RegistryStringHash);
}

RPO_VobRegionCache::~RPO_VobRegionCache() {}

RPO_VobRegionCache& RPO_VobRegionCache::operator=(const KT_TMap<GCL_String, RPO_VobRegion>& other) {
  Map::operator=(other);
  return *this;
}

RPO_VobRegionCache& RPO_VobRegionCache::operator=(const Map& other) {
  Map::operator=(other);
  return *this;
}

RPO_VobRegionCache& RPO_VobRegionCache::operator=(const RPO_VobRegionCache& other) {
  Map::operator=(other);
  return *this;
}
