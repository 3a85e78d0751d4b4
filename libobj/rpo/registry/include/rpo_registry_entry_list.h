// RPO_RegistryEntryList: a list of registry entry handles.
#ifndef VELO_RPO_REGISTRY_ENTRY_LIST_H
#define VELO_RPO_REGISTRY_ENTRY_LIST_H

#include "rpo_list_base.h"
#include "rpo_registry_entry.h"

// Names the list template as instantiated elsewhere and adds a chunk constructor; its elements are
// base handles, so entry kinds can mix.
extern template class VELORPO_API RPO_ListBase<RPO_RegistryEntry>;

class VELORPO_API RPO_RegistryEntryList : public RPO_ListBase<RPO_RegistryEntry> {
 public:
  explicit RPO_RegistryEntryList(int chunk) : RPO_ListBase<RPO_RegistryEntry>(chunk) {}
};

#endif
