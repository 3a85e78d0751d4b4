// RPO_NamedObjList: a list of named-object handles.
#ifndef VELO_RPO_NAMED_OBJ_LIST_H
#define VELO_RPO_NAMED_OBJ_LIST_H

#include "rpo_list_base.h"
#include "rpo_named_obj.h"
#include "velorpo_export.h"

class VELORPO_API RPO_NamedObjList : public RPO_ListBase<RPO_NamedObj> {
 public:
  explicit RPO_NamedObjList(int chunk);
};

#endif
