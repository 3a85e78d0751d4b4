// RPO_HyperlinkArrowList: a list of hyperlink arrow handles.
#ifndef VELO_RPO_HYPERLINK_ARROW_LIST_H
#define VELO_RPO_HYPERLINK_ARROW_LIST_H

#include "rpo_hyperlink_arrow.h"
#include "rpo_list_base.h"

// The extern declaration keeps including files from instantiating the list base themselves; they
// link to the one explicit instantiation instead.
extern template class VELORPO_API RPO_ListBase<RPO_HyperlinkArrow>;

class VELORPO_API RPO_HyperlinkArrowList : public RPO_ListBase<RPO_HyperlinkArrow> {
 public:
  explicit RPO_HyperlinkArrowList(int chunk) : RPO_ListBase<RPO_HyperlinkArrow>(chunk) {}
};

#endif
