// RPO_VobRegistryCache: the registry bodies of the process by server host
// name, exactly as given (names differing in case are different keys);
// 8 buckets, chunk 8. Each body bound here keeps the cache's reference for
// the life of the process.
#ifndef VELO_RPO_VOB_REGISTRY_CACHE_H
#define VELO_RPO_VOB_REGISTRY_CACHE_H

#include "gcl_string.h"
#include "kt_cunmanaged.h"
#include "kt_tmap.h"
#include "velorpo_export.h"

class RPO_VobRegistryRep;

extern template class VELORPO_API
    KT_TDynamicMap<GCL_String, RPO_VobRegistryRep*, 8u, KT_CUnmanaged>;

class VELORPO_API RPO_VobRegistryCache
    : public KT_TDynamicMap<GCL_String, RPO_VobRegistryRep*, 8u, KT_CUnmanaged> {
 public:
  typedef KT_TDynamicMap<GCL_String, RPO_VobRegistryRep*, 8u, KT_CUnmanaged> Map;
  enum { CHUNK = 8 };
  RPO_VobRegistryCache();
  RPO_VobRegistryCache(const RPO_VobRegistryCache& other) : Map(other) {}
  ~RPO_VobRegistryCache() override;
  RPO_VobRegistryCache& operator=(const KT_TMap<GCL_String, RPO_VobRegistryRep*>& other) override;
  RPO_VobRegistryCache& operator=(const Map& other) override;
  RPO_VobRegistryCache& operator=(const RPO_VobRegistryCache& other);
};

#endif
