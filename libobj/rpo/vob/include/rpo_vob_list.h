// RPO_VobList: a list of open-VOB handles.
#ifndef VELO_RPO_VOB_LIST_H
#define VELO_RPO_VOB_LIST_H

#include "rpo_list_base.h"
#include "rpo_vob.h"

// Collects RPO_Vob handles, relying on a single RPO_ListBase<RPO_Vob> instantiation provided by
// the library.
extern template class VELORPO_API RPO_ListBase<RPO_Vob>;

class VELORPO_API RPO_VobList : public RPO_ListBase<RPO_Vob> {
 public:
  explicit RPO_VobList(int chunk) : RPO_ListBase<RPO_Vob>(chunk) {}
};

#endif
