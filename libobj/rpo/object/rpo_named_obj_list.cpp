// RPO_NamedObjList: the list template over named objects.
#include "rpo_named_obj_list.h"

RPO_NamedObjList::RPO_NamedObjList(int chunk) : RPO_ListBase<RPO_NamedObj>(chunk) {}
