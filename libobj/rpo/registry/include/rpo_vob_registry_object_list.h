// RPO_VobRegistryObjectList: a list of VOB registry object handles.
#ifndef VELO_RPO_VOB_REGISTRY_OBJECT_LIST_H
#define VELO_RPO_VOB_REGISTRY_OBJECT_LIST_H

#include "rpo_list_base.h"
#include "rpo_vob_registry_object.h"

// Including files link against one explicit instantiation instead of each emitting the list's
// non-inline members.
extern template class VELORPO_API RPO_ListBase<RPO_VobRegistryObject>;

class VELORPO_API RPO_VobRegistryObjectList : public RPO_ListBase<RPO_VobRegistryObject> {
 public:
  // Being explicit, it keeps a plain int from silently becoming a list argument.
  explicit RPO_VobRegistryObjectList(int chunk) : RPO_ListBase<RPO_VobRegistryObject>(chunk) {}
};

#endif
