// RPO_HyperlinkList: a list of hyperlink handles.
#ifndef VELO_RPO_HYPERLINK_LIST_H
#define VELO_RPO_HYPERLINK_LIST_H

#include "rpo_hyperlink.h"
#include "rpo_list_base.h"

// Suppresses implicit instantiation of the list base in including files; the derived class only
// passes the chunk size on.
extern template class VELORPO_API RPO_ListBase<RPO_Hyperlink>;

class VELORPO_API RPO_HyperlinkList : public RPO_ListBase<RPO_Hyperlink> {
 public:
  explicit RPO_HyperlinkList(int chunk) : RPO_ListBase<RPO_Hyperlink>(chunk) {}
};

#endif
