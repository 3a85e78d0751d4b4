// RPO_AttributeTypeList: a list of attribute-type handles.
#ifndef VELO_RPO_ATTRIBUTE_TYPE_LIST_H
#define VELO_RPO_ATTRIBUTE_TYPE_LIST_H

#include "rpo_list_base.h"
#include "rpo_attribute_type.h"

// A list of handles whose code comes from the base template; the extern declaration keeps
// including sources from instantiating its non-inline members again.
extern template class VELORPO_API RPO_ListBase<RPO_AttributeType>;

class VELORPO_API RPO_AttributeTypeList : public RPO_ListBase<RPO_AttributeType> {
 public:
  // Explicit, so that a plain int is not silently converted to a list.
  explicit RPO_AttributeTypeList(int chunk) : RPO_ListBase<RPO_AttributeType>(chunk) {}
};

#endif
