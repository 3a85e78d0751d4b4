// The name resolver's meta-type table: one row per handle class. Bodies of
// these classes grow elsewhere; the rows stay as they are. It lives with
// the type classes, the top of the library, because it names every class.
#include "rpo_resolver_table.h"

#include <type_traits>

#include "rpo_attribute_type.h"
#include "rpo_branch.h"
#include "rpo_branch_type.h"
#include "rpo_derived_object.h"
#include "rpo_element.h"
#include "rpo_element_type.h"
#include "rpo_hyperlink.h"
#include "rpo_hyperlink_type.h"
#include "rpo_label_type.h"
#include "rpo_named_obj.h"
#include "rpo_obj_selector.h"
#include "rpo_replica_type.h"
#include "rpo_trigger_type.h"
#include "rpo_version.h"
#include "rpo_vob_symlink.h"

namespace {

// Handles are deleted by the caller through GCL_HandleBase*: every class
// here must be one word over its body, with no release of its own.
template <class T>
void check_handle() {
  static_assert(std::is_base_of<RPO_VobObject, T>::value, "an object handle");
  static_assert(sizeof(T) == sizeof(GCL_HandleBase), "one-word handle");
}

template <class T>
GCL_HandleBase* make(GCL_Status& st, const RPO_Vob& vob, const unsigned int& dbid) {
  check_handle<T>();
  return new T(st, vob, dbid);
}

template <class T>
void destroy(GCL_HandleBase* handle) {
  delete static_cast<T*>(handle);
}

template <class T>
void set_selector(GCL_HandleBase* handle, const RPO_ObjSelector& selector) {
  static_cast<T*>(handle)->set_selector(selector);
}

#define RPO_ROW(first, last, T) {first, last, &make<T>, &destroy<T>, &set_selector<T>}
#define RPO_ROW_MADE_BY(first, last, T, maker) {first, last, &maker, &destroy<T>, &set_selector<T>}

// The meta-type was checked by the command library: not again.
GCL_HandleBase* make_named(GCL_Status& st, const RPO_Vob& vob, const unsigned int& dbid) {
  check_handle<RPO_NamedObj>();
  return new RPO_NamedObj(st, vob, dbid, false);
}
GCL_HandleBase* make_hyperlink(GCL_Status& st, const RPO_Vob& vob, const unsigned int& dbid) {
  check_handle<RPO_Hyperlink>();
  return new RPO_Hyperlink(st, vob, dbid, nullptr);
}

// Meta-types 0, 4, 19 (view-private objects, made by the resolver from the
// selector), 21, 22, 23, 26 and above 44 have no row.
const RPO_ResolverRow kRows[] = {
    RPO_ROW(VOB_MTYPE_VOB, VOB_MTYPE_VOB, RPO_VobObject),
    RPO_ROW(VOB_MTYPE_VOB_ROOT, VOB_MTYPE_VOB_ROOT, RPO_VobObject),
    RPO_ROW(VOB_MTYPE_DIRECTORY_ELEMENT, VOB_MTYPE_DIRECTORY_ELEMENT, RPO_Element),
    RPO_ROW(VOB_MTYPE_FILE_ELEMENT, VOB_MTYPE_FILE_ELEMENT, RPO_Element),
    RPO_ROW(VOB_MTYPE_VERSION, VOB_MTYPE_VERSION, RPO_Version),
    RPO_ROW(VOB_MTYPE_DERIVED_OBJECT_VERSION, VOB_MTYPE_DERIVED_OBJECT_VERSION, RPO_Version),
    RPO_ROW(VOB_MTYPE_DIRECTORY_VERSION, VOB_MTYPE_DIRECTORY_VERSION, RPO_Version),
    RPO_ROW(VOB_MTYPE_SYMLINK, VOB_MTYPE_SYMLINK, RPO_VobSymlink),
    RPO_ROW(VOB_MTYPE_DERIVED_OBJECT, VOB_MTYPE_DERIVED_OBJECT, RPO_DerivedObject),
    RPO_ROW_MADE_BY(VOB_MTYPE_HYPERLINK, VOB_MTYPE_HYPERLINK, RPO_Hyperlink, make_hyperlink),
    RPO_ROW(VOB_MTYPE_BRANCH, VOB_MTYPE_BRANCH, RPO_Branch),
    RPO_ROW_MADE_BY(VOB_MTYPE_NAMED_OBJECT, VOB_MTYPE_NAMED_OBJECT, RPO_NamedObj, make_named),
    RPO_ROW_MADE_BY(VOB_MTYPE_POOL, VOB_MTYPE_POOL, RPO_NamedObj, make_named),
    RPO_ROW_MADE_BY(VOB_MTYPE_NAMED_FIRST, VOB_MTYPE_MAX, RPO_NamedObj, make_named),
    RPO_ROW(VOB_MTYPE_ELEMENT_TYPE, VOB_MTYPE_ELEMENT_TYPE, RPO_ElementType),
    RPO_ROW(VOB_MTYPE_BRANCH_TYPE, VOB_MTYPE_BRANCH_TYPE, RPO_BranchType),
    RPO_ROW(VOB_MTYPE_ATTRIBUTE_TYPE, VOB_MTYPE_ATTRIBUTE_TYPE, RPO_AttributeType),
    RPO_ROW(VOB_MTYPE_HYPERLINK_TYPE, VOB_MTYPE_HYPERLINK_TYPE, RPO_HyperlinkType),
    RPO_ROW(VOB_MTYPE_TRIGGER_TYPE, VOB_MTYPE_TRIGGER_TYPE, RPO_TriggerType),
    RPO_ROW(VOB_MTYPE_REPLICA_TYPE, VOB_MTYPE_REPLICA_TYPE, RPO_ReplicaType),
    RPO_ROW(VOB_MTYPE_LABEL_TYPE, VOB_MTYPE_LABEL_TYPE, RPO_LabelType),
};

}  // namespace

const RPO_ResolverRow* rpo_resolver_row(int mtype) {
  for (const RPO_ResolverRow& row : kRows)
    if (mtype >= row.first && mtype <= row.last) return &row;
  return nullptr;
}
