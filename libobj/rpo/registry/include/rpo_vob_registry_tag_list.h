// RPO_VobRegistryTagList: a list of VOB registry tag handles.
#ifndef VELO_RPO_VOB_REGISTRY_TAG_LIST_H
#define VELO_RPO_VOB_REGISTRY_TAG_LIST_H

#include "rpo_list_base.h"
#include "rpo_vob_registry_tag.h"

// Adds nothing to the list template but a constructor that passes its chunk size on; the extern
// declaration keeps including units from instantiating the template.
extern template class VELORPO_API RPO_ListBase<RPO_VobRegistryTag>;

class VELORPO_API RPO_VobRegistryTagList : public RPO_ListBase<RPO_VobRegistryTag> {
 public:
  explicit RPO_VobRegistryTagList(int chunk) : RPO_ListBase<RPO_VobRegistryTag>(chunk) {}
};

#endif
