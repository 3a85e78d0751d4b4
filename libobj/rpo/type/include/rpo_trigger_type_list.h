// RPO_TriggerTypeList: a list of trigger-type handles.
#ifndef VELO_RPO_TRIGGER_TYPE_LIST_H
#define VELO_RPO_TRIGGER_TYPE_LIST_H

#include "rpo_list_base.h"
#include "rpo_trigger_type.h"

// Collects trigger type handles in the common list template; the chunk size is passed through to
// that base unchanged.
extern template class VELORPO_API RPO_ListBase<RPO_TriggerType>;

class VELORPO_API RPO_TriggerTypeList : public RPO_ListBase<RPO_TriggerType> {
 public:
  explicit RPO_TriggerTypeList(int chunk) : RPO_ListBase<RPO_TriggerType>(chunk) {}
};

#endif
