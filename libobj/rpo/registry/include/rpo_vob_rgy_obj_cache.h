// RPO_VobRgyObjCache: VOB registry objects by replica uuid (256 buckets, chunk 128).
#ifndef VELO_RPO_VOB_RGY_OBJ_CACHE_H
#define VELO_RPO_VOB_RGY_OBJ_CACHE_H

#include "kt_cunmanaged.h"
#include "kt_tmap.h"
#include "rpo_vob_registry_object.h"

// A map type that adds construction, destruction and assignment to the template map and holds no
// data of its own. The extern declaration leaves the instantiation to a single unit.
extern template class VELORPO_API
    KT_TDynamicMap<RPO_Uuid, RPO_VobRegistryObject, 256u, KT_CUnmanaged>;

class VELORPO_API RPO_VobRgyObjCache
    : public KT_TDynamicMap<RPO_Uuid, RPO_VobRegistryObject, 256u, KT_CUnmanaged> {
 public:
  typedef KT_TDynamicMap<RPO_Uuid, RPO_VobRegistryObject, 256u, KT_CUnmanaged> Map;
  enum { CHUNK = 128 };
  RPO_VobRgyObjCache();
  RPO_VobRgyObjCache(const RPO_VobRgyObjCache& other) : Map(other) {}
  ~RPO_VobRgyObjCache() override;
  // Overrides the base map's virtual assignment with the return type narrowed to this class.
  RPO_VobRgyObjCache& operator=(const KT_TMap<RPO_Uuid, RPO_VobRegistryObject>& other) override;
  RPO_VobRgyObjCache& operator=(const Map& other) override;
  RPO_VobRgyObjCache& operator=(const RPO_VobRgyObjCache& other);
};

#endif
