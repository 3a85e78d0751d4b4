// RPO_VobRgyTagCache: one region's VOB tags by name (256 buckets, chunk 128).
#ifndef VELO_RPO_VOB_RGY_TAG_CACHE_H
#define VELO_RPO_VOB_RGY_TAG_CACHE_H

#include "kt_cunmanaged.h"
#include "kt_tmap.h"
#include "rpo_vob_registry_tag.h"

// Gives the template map a named type with its own constructor, destructor and assignments; all
// storage is the base map's. Because of the extern declaration, units that include this header
// link to one shared instantiation.
extern template class VELORPO_API
    KT_TDynamicMap<GCL_String, RPO_VobRegistryTag, 256u, KT_CUnmanaged>;

class VELORPO_API RPO_VobRgyTagCache
    : public KT_TDynamicMap<GCL_String, RPO_VobRegistryTag, 256u, KT_CUnmanaged> {
 public:
  typedef KT_TDynamicMap<GCL_String, RPO_VobRegistryTag, 256u, KT_CUnmanaged> Map;
  enum { CHUNK = 128 };
  RPO_VobRgyTagCache();
  RPO_VobRgyTagCache(const RPO_VobRgyTagCache& other) : Map(other) {}
  ~RPO_VobRgyTagCache() override;
  // Narrows the return type of the base's virtual assignment to this class.
  RPO_VobRgyTagCache& operator=(const KT_TMap<GCL_String, RPO_VobRegistryTag>& other) override;
  RPO_VobRgyTagCache& operator=(const Map& other) override;
  RPO_VobRgyTagCache& operator=(const RPO_VobRgyTagCache& other);
};

#endif
