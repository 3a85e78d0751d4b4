// RPO_VobRgyObjCache: VOB registry objects by replica uuid.
#include "rpo_vob_rgy_obj_cache.h"

#include "rpo_registry_hash.h"

// Maps replica uuids to VOB registry objects on top of the generic Map. The uuid hash is installed
// in the constructor, before an entry can be bound, and the assignments hand all copying to Map.
RPO_VobRgyObjCache::RPO_VobRgyObjCache() : Map(unsigned(CHUNK)) {
  SetHashFunction(RPO_RegistryUuidHash);
}

RPO_VobRgyObjCache::~RPO_VobRgyObjCache() {}

RPO_VobRgyObjCache& RPO_VobRgyObjCache::operator=(
    const KT_TMap<RPO_Uuid, RPO_VobRegistryObject>& other) {
  Map::operator=(other);
  return *this;
}

RPO_VobRgyObjCache& RPO_VobRgyObjCache::operator=(const Map& other) {
  Map::operator=(other);
  return *this;
}

RPO_VobRgyObjCache& RPO_VobRgyObjCache::operator=(const RPO_VobRgyObjCache& other) {
  Map::operator=(other);
  return *this;
}
