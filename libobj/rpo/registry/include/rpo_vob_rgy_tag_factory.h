// RPO_VobRgyTagFactory: the VOB tags of one region (RGY_KIND_VOB_TAG, found by
// name): lists, finds, creates, modifies and removes them in the registry and
// keeps the ones it has seen in its cache. Owned by one region body; tells no
// observer (the region does, after a change succeeded).
#ifndef VELO_RPO_VOB_RGY_TAG_FACTORY_H
#define VELO_RPO_VOB_RGY_TAG_FACTORY_H

#include "rpo_rgy_factory.h"
#include "rpo_vob_registry_tag_list.h"
#include "rpo_vob_rgy_tag_cache.h"
#include "rpo_vob_rgy_tag_update.h"

class VELORPO_API RPO_VobRgyTagFactory final : public RPO_RgyFactory {
 public:
  explicit RPO_VobRgyTagFactory(const GCL_String& region_name);
  // A copy reads the registry again on first use, even with the cache copied.
  RPO_VobRgyTagFactory(const RPO_VobRgyTagFactory& other);
  RPO_VobRgyTagFactory& operator=(const RPO_VobRgyTagFactory& other);
  ~RPO_VobRgyTagFactory();

  // From the cache; a name not cached is asked of the registry only when
  // ask_registry is true (else RPO_E_NOT_FOUND).
  GCL_Status& find(GCL_Status& st, const GCL_String& name, RPO_VobRegistryTag& out,
                   bool ask_registry) const;
  // Every tag of the region, in no order to rely on.
  GCL_Status& list(GCL_Status& st, RPO_VobRegistryTagList& out) const;
  // Adds the tag the update describes, in this factory's region whatever
  // the update names; commits the update and caches the tag.
  GCL_Status& create(GCL_Status& st, RPO_VobRgyTagUpdate& update);
  // Replaces the entry of the update's name (RPO_E_WRONG_KIND for a rename). A
  // failed add puts the original entry back; the status keeps the add's
  // failure.
  GCL_Status& modify(GCL_Status& st, RPO_VobRgyTagUpdate& update);
  GCL_Status& remove(GCL_Status& st, const RPO_VobRegistryTag& tag);
  void flush_cache();

  void clear_cache() override;
  void construct_entry(GCL_Status& st, rgy_entry_h_t_struct* const& entry,
                       RPO_RegistryEntry& out) override;
  void add_cache_entry(GCL_Status& st, const RPO_RegistryEntry& entry) override;
  void remove_cache_entry(GCL_Status& st, const RPO_RegistryEntry& entry) override;
  const char* region_name() const override;

  const RPO_VobRgyTagCache& cache() const { return *m_cache; }

 private:
  GCL_String m_region_name;
  RPO_VobRgyTagCache* m_cache;
};

#endif
