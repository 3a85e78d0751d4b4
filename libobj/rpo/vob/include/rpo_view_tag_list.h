// RPO_ViewTagList: a list of view tag handles.
#ifndef VELO_RPO_VIEW_TAG_LIST_H
#define VELO_RPO_VIEW_TAG_LIST_H

#include "rpo_list_base.h"
#include "rpo_view_tag.h"

extern template class VELORPO_API RPO_ListBase<RPO_ViewTag>;

class VELORPO_API RPO_ViewTagList : public RPO_ListBase<RPO_ViewTag> {
 public:
  explicit RPO_ViewTagList(int chunk) : RPO_ListBase<RPO_ViewTag>(chunk) {}
};

#endif
