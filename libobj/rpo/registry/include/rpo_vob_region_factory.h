// RPO_VobRegionFactory: the regions of the registry (RGY_KIND_REGION, found by
// name, in no region): lists, finds, creates, modifies and removes them, keeps
// the ones it has seen in its cache, and answers the default region. Owned by
// one registry body, which tells the observers.
#ifndef VELO_RPO_VOB_REGION_FACTORY_H
#define VELO_RPO_VOB_REGION_FACTORY_H

#include "rpo_rgy_factory.h"
#include "rpo_vob_region_cache.h"
#include "rpo_vob_region_list.h"
#include "rpo_vob_region_update.h"

class VELORPO_API RPO_VobRegionFactory final : public RPO_RgyFactory {
 public:
  // DEEP also flushes every cached region's tag cache (its tag observers are
  // told); any other depth flushes the region cache alone.
  enum FlushCacheDepth { SHALLOW = 0, DEEP = 1 };

  RPO_VobRegionFactory();
  RPO_VobRegionFactory(const RPO_VobRegionFactory& other);
  RPO_VobRegionFactory& operator=(const RPO_VobRegionFactory& other);
  ~RPO_VobRegionFactory();

  GCL_Status& find(GCL_Status& st, const GCL_String& name, RPO_VobRegion& out,
                   bool ask_registry) const;
  GCL_Status& list(GCL_Status& st, RPO_VobRegionList& out) const;
  GCL_Status& create(GCL_Status& st, RPO_VobRegionUpdate& update);
  // RPO_E_WRONG_KIND for a rename; a failed add puts the original entry back
  // and the status keeps the add's failure.
  GCL_Status& modify(GCL_Status& st, RPO_VobRegionUpdate& update);
  GCL_Status& remove(GCL_Status& st, const RPO_VobRegion& region);
  void flush_cache(FlushCacheDepth depth);
  // This host's default region, read from the registry when not cached.
  GCL_Status& default_region(GCL_Status& st, RPO_VobRegion& out) const;

  void clear_cache() override;
  void construct_entry(GCL_Status& st, rgy_entry_h_t_struct* const& entry,
                       RPO_RegistryEntry& out) override;
  void add_cache_entry(GCL_Status& st, const RPO_RegistryEntry& entry) override;
  void remove_cache_entry(GCL_Status& st, const RPO_RegistryEntry& entry) override;

  const RPO_VobRegionCache& cache() const { return *m_cache; }

 private:
  RPO_VobRegionCache* m_cache;
};

#endif
