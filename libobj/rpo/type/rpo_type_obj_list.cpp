/*
 * Builds lists of general type handles from lists of branch, label or element types: each
 * constructor sets up the base list with the given chunk, then hands the source to append_all.
 */
#include "rpo_type_obj_list.h"

#include "rpo_branch_type_list.h"
#include "rpo_element_type_list.h"
#include "rpo_label_type_list.h"

template class RPO_ListBase<RPO_TypeObj>;

RPO_TypeObjList::RPO_TypeObjList(const RPO_BranchTypeList& source, int chunk)
    : RPO_ListBase<RPO_TypeObj>(chunk) {
  append_all(source);
}

RPO_TypeObjList::RPO_TypeObjList(const RPO_LabelTypeList& source, int chunk)
    : RPO_ListBase<RPO_TypeObj>(chunk) {
  append_all(source);
}

RPO_TypeObjList::RPO_TypeObjList(const RPO_ElementTypeList& source, int chunk)
    : RPO_ListBase<RPO_TypeObj>(chunk) {
  append_all(source);
}
