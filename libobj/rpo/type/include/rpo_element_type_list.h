// RPO_ElementTypeList: a list of element types handles.
#ifndef VELO_RPO_ELEMENT_TYPE_LIST_H
#define VELO_RPO_ELEMENT_TYPE_LIST_H

#include "rpo_list_base.h"
#include "rpo_element_type.h"

// Adds only a constructor to the base list, whose non-inline members are instantiated once
// elsewhere.
extern template class VELORPO_API RPO_ListBase<RPO_ElementType>;

class VELORPO_API RPO_ElementTypeList : public RPO_ListBase<RPO_ElementType> {
 public:
  // The chunk goes to the base unchanged, with no range check here.
  explicit RPO_ElementTypeList(int chunk) : RPO_ListBase<RPO_ElementType>(chunk) {}
};

#endif
