// RPO_VobRgyTagCache: VOB tags by name.
#include "rpo_vob_rgy_tag_cache.h"

#include "rpo_registry_hash.h"

// Maps tag names to VOB tags on top of the generic Map. The string hash is installed in the
// constructor, before an entry can be bound, and the assignments hand all copying to Map.
RPO_VobRgyTagCache::RPO_VobRgyTagCache() : Map(unsigned(CHUNK)) {
  SetHashFunction(RPO_RegistryStringHash);
}

RPO_VobRgyTagCache::~RPO_VobRgyTagCache() {}

RPO_VobRgyTagCache& RPO_VobRgyTagCache::operator=(
    const KT_TMap<GCL_String, RPO_VobRegistryTag>& other) {
  Map::operator=(other);
  return *this;
}

RPO_VobRgyTagCache& RPO_VobRgyTagCache::operator=(const Map& other) {
  Map::operator=(other);
  return *this;
}

RPO_VobRgyTagCache& RPO_VobRgyTagCache::operator=(const RPO_VobRgyTagCache& other) {
  Map::operator=(other);
  return *this;
}
