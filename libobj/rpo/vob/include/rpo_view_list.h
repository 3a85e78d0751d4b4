// RPO_ViewList: a list of view handles.
#ifndef VELO_RPO_VIEW_LIST_H
#define VELO_RPO_VIEW_LIST_H

#include "rpo_list_base.h"
#include "rpo_view.h"

// Collects RPO_View handles. Including files do not instantiate RPO_ListBase<RPO_View> implicitly,
// so the library must provide that instantiation.
extern template class VELORPO_API RPO_ListBase<RPO_View>;

class VELORPO_API RPO_ViewList : public RPO_ListBase<RPO_View> {
 public:
  explicit RPO_ViewList(int chunk) : RPO_ListBase<RPO_View>(chunk) {}
};

#endif
