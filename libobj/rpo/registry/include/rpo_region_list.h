// RPO_RegionList: a list of region handles.
#ifndef VELO_RPO_REGION_LIST_H
#define VELO_RPO_REGION_LIST_H

#include "rpo_list_base.h"
#include "rpo_region.h"

// Names the list template as instantiated elsewhere and adds a constructor that passes the chunk
// on to it.
extern template class VELORPO_API RPO_ListBase<RPO_Region>;

class VELORPO_API RPO_RegionList : public RPO_ListBase<RPO_Region> {
 public:
  explicit RPO_RegionList(int chunk) : RPO_ListBase<RPO_Region>(chunk) {}
};

#endif
