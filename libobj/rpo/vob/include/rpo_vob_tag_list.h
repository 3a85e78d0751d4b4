// RPO_VobTagList: a list of VOB tag handles.
#ifndef VELO_RPO_VOB_TAG_LIST_H
#define VELO_RPO_VOB_TAG_LIST_H

#include "rpo_list_base.h"
#include "rpo_vob_tag.h"

extern template class VELORPO_API RPO_ListBase<RPO_VobTag>;

class VELORPO_API RPO_VobTagList : public RPO_ListBase<RPO_VobTag> {
 public:
  explicit RPO_VobTagList(int chunk) : RPO_ListBase<RPO_VobTag>(chunk) {}
};

#endif
