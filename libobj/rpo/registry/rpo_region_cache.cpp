// RPO_RegionCache: regions by name.
#include "rpo_region_cache.h"

#include "rpo_registry_hash.h"

// Installs RPO_RegistryStringHash, which RPO_RegionRep::hash() also uses, before any region can be
// bound; the assignments below forward to the base map and return this type.
RPO_RegionCache::RPO_RegionCache() : Map(32u) { SetHashFunction(RPO_RegistryStringHash); }

RPO_RegionCache::~RPO_RegionCache() {}

RPO_RegionCache& RPO_RegionCache::operator=(const KT_TMap<GCL_String, RPO_Region>& other) {
  Map::operator=(other);
  return *this;
}

RPO_RegionCache& RPO_RegionCache::operator=(const Map& other) {
  Map::operator=(other);
  return *this;
}

RPO_RegionCache& RPO_RegionCache::operator=(const RPO_RegionCache& other) {
  Map::operator=(other);
  return *this;
}
