// RPO_LabelTypeList: a list of label types handles.
#ifndef VELO_RPO_LABEL_TYPE_LIST_H
#define VELO_RPO_LABEL_TYPE_LIST_H

#include "rpo_list_base.h"
#include "rpo_label_type.h"

// Collects label type handles in the common list template, instantiated elsewhere; a caller has to
// pick the chunk size on construction.
extern template class VELORPO_API RPO_ListBase<RPO_LabelType>;

class VELORPO_API RPO_LabelTypeList : public RPO_ListBase<RPO_LabelType> {
 public:
  explicit RPO_LabelTypeList(int chunk) : RPO_ListBase<RPO_LabelType>(chunk) {}
};

#endif
