// RPO_TypeObjList: a list of type-object handles of any kind; made empty or
// from a typed list, whose handles it shares in order.
#ifndef VELO_RPO_TYPE_OBJ_LIST_H
#define VELO_RPO_TYPE_OBJ_LIST_H

#include "rpo_list_base.h"
#include "rpo_type_obj.h"

class RPO_AttributeTypeList;
class RPO_BranchTypeList;
class RPO_ElementTypeList;
class RPO_HyperlinkTypeList;
class RPO_LabelTypeList;
class RPO_TriggerTypeList;

extern template class VELORPO_API RPO_ListBase<RPO_TypeObj>;

class VELORPO_API RPO_TypeObjList : public RPO_ListBase<RPO_TypeObj> {
 public:
  explicit RPO_TypeObjList(int chunk) : RPO_ListBase<RPO_TypeObj>(chunk) {}
  RPO_TypeObjList(const RPO_BranchTypeList& source, int chunk);
  RPO_TypeObjList(const RPO_LabelTypeList& source, int chunk);
  RPO_TypeObjList(const RPO_ElementTypeList& source, int chunk);
  RPO_TypeObjList(const RPO_AttributeTypeList& source, int chunk);
  RPO_TypeObjList(const RPO_TriggerTypeList& source, int chunk);
  RPO_TypeObjList(const RPO_HyperlinkTypeList& source, int chunk);

 private:
  template <class List>
  void append_all(const List& source) {
    Preallocate(Length() + source.Length());
    for (unsigned i = 0; i < source.Length(); ++i) Append(source.ItemAt(i));
  }
};

#endif
