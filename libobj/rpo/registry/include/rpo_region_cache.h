// RPO_RegionCache: regions by name (32 buckets, chunk 32). Offered to
// callers; the library makes none.
#ifndef VELO_RPO_REGION_CACHE_H
#define VELO_RPO_REGION_CACHE_H

#include "kt_cunmanaged.h"
#include "kt_tmap.h"
#include "rpo_region.h"

// Maps region names to region handles in a fixed-size bucket table, built on a template
// instantiated elsewhere.
extern template class VELORPO_API KT_TDynamicMap<GCL_String, RPO_Region, 32u, KT_CUnmanaged>;

class VELORPO_API RPO_RegionCache
    : public KT_TDynamicMap<GCL_String, RPO_Region, 32u, KT_CUnmanaged> {
 public:
  typedef KT_TDynamicMap<GCL_String, RPO_Region, 32u, KT_CUnmanaged> Map;
  RPO_RegionCache();
  ~RPO_RegionCache() override;
  // Both inherited assignments are overridden with this class as return type, so assigning through
  // a base reference also arrives here.
  RPO_RegionCache& operator=(const KT_TMap<GCL_String, RPO_Region>& other) override;
  RPO_RegionCache& operator=(const Map& other) override;
  RPO_RegionCache& operator=(const RPO_RegionCache& other);
};

#endif
