// RPO_VobRegionCache: VOB regions by name (32 buckets, chunk 32).
#ifndef VELO_RPO_VOB_REGION_CACHE_H
#define VELO_RPO_VOB_REGION_CACHE_H

#include "kt_cunmanaged.h"
#include "kt_tmap.h"
#include "rpo_vob_region.h"

// Non-inline members of this map are not instantiated in the including files, so linking needs one
// explicit instantiation with exactly these arguments.
extern template class VELORPO_API KT_TDynamicMap<GCL_String, RPO_VobRegion, 32u, KT_CUnmanaged>;

class VELORPO_API RPO_VobRegionCache
    : public KT_TDynamicMap<GCL_String, RPO_VobRegion, 32u, KT_CUnmanaged> {
 public:
  typedef KT_TDynamicMap<GCL_String, RPO_VobRegion, 32u, KT_CUnmanaged> Map;
  enum { CHUNK = 32 };
  RPO_VobRegionCache();
  RPO_VobRegionCache(const RPO_VobRegionCache& other) : Map(other) {}
  ~RPO_VobRegionCache() override;
  RPO_VobRegionCache& operator=(const KT_TMap<GCL_String, RPO_VobRegion>& other) override;
  RPO_VobRegionCache& operator=(const Map& other) override;
  // Neither overload above is a copy assignment operator, since both take base types; assigning
  // one cache to another picks this one.
  RPO_VobRegionCache& operator=(const RPO_VobRegionCache& other);
};

#endif
