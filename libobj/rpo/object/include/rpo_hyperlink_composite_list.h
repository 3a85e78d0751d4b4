// RPO_HyperlinkCompositeList: a list of hyperlink composite handles.
#ifndef VELO_RPO_HYPERLINK_COMPOSITE_LIST_H
#define VELO_RPO_HYPERLINK_COMPOSITE_LIST_H

#include "rpo_hyperlink_composite.h"
#include "rpo_list_base.h"

// Callers share one explicit instantiation of the list base rather than generating their own.
extern template class VELORPO_API RPO_ListBase<RPO_HyperlinkComposite>;

class VELORPO_API RPO_HyperlinkCompositeList : public RPO_ListBase<RPO_HyperlinkComposite> {
 public:
  // Being explicit, it keeps a plain int from silently converting to a list.
  explicit RPO_HyperlinkCompositeList(int chunk) : RPO_ListBase<RPO_HyperlinkComposite>(chunk) {}
};

#endif
