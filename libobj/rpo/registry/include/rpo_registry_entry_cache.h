// RPO_RegistryEntryCache: registry entries by uuid (256 buckets, chunk 128).
// Offered to callers; the library makes none.
#ifndef VELO_RPO_REGISTRY_ENTRY_CACHE_H
#define VELO_RPO_REGISTRY_ENTRY_CACHE_H

#include "kt_cunmanaged.h"
#include "kt_tmap.h"
#include "rpo_registry_entry.h"

// Maps entry uuids to entry handles of the base type, so entries of different kinds can share one
// table.
extern template class VELORPO_API KT_TDynamicMap<RPO_Uuid, RPO_RegistryEntry, 256u, KT_CUnmanaged>;

class VELORPO_API RPO_RegistryEntryCache
    : public KT_TDynamicMap<RPO_Uuid, RPO_RegistryEntry, 256u, KT_CUnmanaged> {
 public:
  typedef KT_TDynamicMap<RPO_Uuid, RPO_RegistryEntry, 256u, KT_CUnmanaged> Map;
  RPO_RegistryEntryCache();
  ~RPO_RegistryEntryCache() override;
  // This and the next overload override the base's virtual assignments; the third is the class's
  // own copy assignment, which the compiler would otherwise supply itself.
  RPO_RegistryEntryCache& operator=(const KT_TMap<RPO_Uuid, RPO_RegistryEntry>& other) override;
  RPO_RegistryEntryCache& operator=(const Map& other) override;
  RPO_RegistryEntryCache& operator=(const RPO_RegistryEntryCache& other);
};

#endif
