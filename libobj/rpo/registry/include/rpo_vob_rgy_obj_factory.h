// RPO_VobRgyObjFactory: the VOB registry objects (RGY_KIND_VOB_OBJECT, in no
// region, found by the text of their replica uuid): lists, finds, creates,
// modifies and removes them and keeps the ones it has seen in its cache. Owned
// by one registry body, which tells the observers.
#ifndef VELO_RPO_VOB_RGY_OBJ_FACTORY_H
#define VELO_RPO_VOB_RGY_OBJ_FACTORY_H

#include "rpo_rgy_factory.h"
#include "rpo_vob_registry_object_list.h"
#include "rpo_vob_rgy_obj_cache.h"
#include "rpo_vob_rgy_obj_update.h"

class VELORPO_API RPO_VobRgyObjFactory final : public RPO_RgyFactory {
 public:
  RPO_VobRgyObjFactory();
  RPO_VobRgyObjFactory(const RPO_VobRgyObjFactory& other);
  RPO_VobRgyObjFactory& operator=(const RPO_VobRgyObjFactory& other);
  ~RPO_VobRgyObjFactory();

  GCL_Status& find(GCL_Status& st, const RPO_Uuid& uuid, RPO_VobRegistryObject& out,
                   bool ask_registry) const;
  GCL_Status& list(GCL_Status& st, RPO_VobRegistryObjectList& out) const;
  GCL_Status& create(GCL_Status& st, RPO_VobRgyObjUpdate& update);
  // RPO_E_WRONG_KIND for a change of the replica uuid; a failed add puts the
  // original entry back and the status keeps the add's failure.
  GCL_Status& modify(GCL_Status& st, RPO_VobRgyObjUpdate& update);
  GCL_Status& remove(GCL_Status& st, const RPO_VobRegistryObject& object);
  void flush_cache();

  void clear_cache() override;
  void construct_entry(GCL_Status& st, rgy_entry_h_t_struct* const& entry,
                       RPO_RegistryEntry& out) override;
  // While the cache waits for a rebuild, nothing is bound: the rebuild reads
  // every object anyway.
  void add_cache_entry(GCL_Status& st, const RPO_RegistryEntry& entry) override;
  void remove_cache_entry(GCL_Status& st, const RPO_RegistryEntry& entry) override;

  const RPO_VobRgyObjCache& cache() const { return *m_cache; }

 private:
  RPO_VobRgyObjCache* m_cache;
};

#endif
