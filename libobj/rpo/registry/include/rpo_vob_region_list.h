// RPO_VobRegionList: a list of VOB region handles.
#ifndef VELO_RPO_VOB_REGION_LIST_H
#define VELO_RPO_VOB_REGION_LIST_H

#include "rpo_list_base.h"
#include "rpo_vob_region.h"

extern template class VELORPO_API RPO_ListBase<RPO_VobRegion>;

class VELORPO_API RPO_VobRegionList : public RPO_ListBase<RPO_VobRegion> {
 public:
  // Declaring this constructor suppresses the implicit default one, so a new empty list cannot be
  // made without a chunk.
  explicit RPO_VobRegionList(int chunk) : RPO_ListBase<RPO_VobRegion>(chunk) {}
};

#endif
