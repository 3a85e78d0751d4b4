// RPO_HyperlinkTypeList: a list of hyperlink type handles.
#ifndef VELO_RPO_HYPERLINK_TYPE_LIST_H
#define VELO_RPO_HYPERLINK_TYPE_LIST_H

#include "rpo_hyperlink_type.h"
#include "rpo_list_base.h"

// Collects hyperlink type handles in the common list template; the extern declaration leaves its
// instantiation to one place that including files link against.
extern template class VELORPO_API RPO_ListBase<RPO_HyperlinkType>;

class VELORPO_API RPO_HyperlinkTypeList : public RPO_ListBase<RPO_HyperlinkType> {
 public:
  explicit RPO_HyperlinkTypeList(int chunk) : RPO_ListBase<RPO_HyperlinkType>(chunk) {}
};

#endif
