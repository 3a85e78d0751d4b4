// The name resolver's meta-type table. Each object class joins it with one
// row; a class whose header is not there yet leaves its meta-types without a
// handle class (1001 for that attempt), and its row stands ready below.
#include "rpo_resolver_table.h"

#include <type_traits>

#include "rpo_vob_symlink.h"

#if __has_include("rpo_element.h")
#include "rpo_element.h"
#define RPO_RESOLVE_ELEMENT 1
#endif
#if __has_include("rpo_version.h")
#include "rpo_version.h"
#define RPO_RESOLVE_VERSION 1
#endif
#if __has_include("rpo_derived_object.h")
#include "rpo_derived_object.h"
#define RPO_RESOLVE_DERIVED_OBJECT 1
#endif
#if __has_include("rpo_hyperlink.h")
#include "rpo_hyperlink.h"
#define RPO_RESOLVE_HYPERLINK 1
#endif
#if __has_include("rpo_branch.h")
#include "rpo_branch.h"
#define RPO_RESOLVE_BRANCH 1
#endif
#if __has_include("rpo_named_obj.h")
#include "rpo_named_obj.h"
#define RPO_RESOLVE_NAMED_OBJ 1
#endif
#if __has_include("rpo_element_type.h")
#include "rpo_element_type.h"
#define RPO_RESOLVE_ELEMENT_TYPE 1
#endif
#if __has_include("rpo_branch_type.h")
#include "rpo_branch_type.h"
#define RPO_RESOLVE_BRANCH_TYPE 1
#endif
#if __has_include("rpo_attribute_type.h")
#include "rpo_attribute_type.h"
#define RPO_RESOLVE_ATTRIBUTE_TYPE 1
#endif
#if __has_include("rpo_hyperlink_type.h")
#include "rpo_hyperlink_type.h"
#define RPO_RESOLVE_HYPERLINK_TYPE 1
#endif
#if __has_include("rpo_trigger_type.h")
#include "rpo_trigger_type.h"
#define RPO_RESOLVE_TRIGGER_TYPE 1
#endif
#if __has_include("rpo_replica_type.h")
#include "rpo_replica_type.h"
#define RPO_RESOLVE_REPLICA_TYPE 1
#endif
#if __has_include("rpo_label_type.h")
#include "rpo_label_type.h"
#define RPO_RESOLVE_LABEL_TYPE 1
#endif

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
RPO_VobObject* object(GCL_HandleBase* handle) {
  return static_cast<T*>(handle);
}

#define RPO_ROW(first, last, T) {first, last, &make<T>, &destroy<T>, &object<T>}

#ifdef RPO_RESOLVE_NAMED_OBJ
// The meta-type was checked by the command library: not again.
GCL_HandleBase* make_named(GCL_Status& st, const RPO_Vob& vob, const unsigned int& dbid) {
  check_handle<RPO_NamedObj>();
  return new RPO_NamedObj(st, vob, dbid, false);
}
#endif
#ifdef RPO_RESOLVE_HYPERLINK
GCL_HandleBase* make_hyperlink(GCL_Status& st, const RPO_Vob& vob, const unsigned int& dbid) {
  check_handle<RPO_Hyperlink>();
  return new RPO_Hyperlink(st, vob, dbid, nullptr);
}
#endif

// Meta-types 0, 4, 19 (view-private objects, made by the resolver from the
// selector), 21, 22, 23, 26 and above 44 have no row.
const RPO_ResolverRow kRows[] = {
    RPO_ROW(1, 1, RPO_VobObject),
    RPO_ROW(25, 25, RPO_VobObject),
#ifdef RPO_RESOLVE_ELEMENT
    RPO_ROW(2, 2, RPO_Element),
    RPO_ROW(5, 5, RPO_Element),
#endif
#ifdef RPO_RESOLVE_VERSION
    RPO_ROW(3, 3, RPO_Version),
    RPO_ROW(6, 6, RPO_Version),
    RPO_ROW(8, 8, RPO_Version),
#endif
    RPO_ROW(7, 7, RPO_VobSymlink),
#ifdef RPO_RESOLVE_DERIVED_OBJECT
    RPO_ROW(9, 9, RPO_DerivedObject),
#endif
#ifdef RPO_RESOLVE_HYPERLINK
    {10, 10, &make_hyperlink, &destroy<RPO_Hyperlink>, &object<RPO_Hyperlink>},
#endif
#ifdef RPO_RESOLVE_BRANCH
    RPO_ROW(11, 11, RPO_Branch),
#endif
#ifdef RPO_RESOLVE_NAMED_OBJ
    {12, 12, &make_named, &destroy<RPO_NamedObj>, &object<RPO_NamedObj>},
    {24, 24, &make_named, &destroy<RPO_NamedObj>, &object<RPO_NamedObj>},
    {27, 44, &make_named, &destroy<RPO_NamedObj>, &object<RPO_NamedObj>},
#endif
#ifdef RPO_RESOLVE_ELEMENT_TYPE
    RPO_ROW(13, 13, RPO_ElementType),
#endif
#ifdef RPO_RESOLVE_BRANCH_TYPE
    RPO_ROW(14, 14, RPO_BranchType),
#endif
#ifdef RPO_RESOLVE_ATTRIBUTE_TYPE
    RPO_ROW(15, 15, RPO_AttributeType),
#endif
#ifdef RPO_RESOLVE_HYPERLINK_TYPE
    RPO_ROW(16, 16, RPO_HyperlinkType),
#endif
#ifdef RPO_RESOLVE_TRIGGER_TYPE
    RPO_ROW(17, 17, RPO_TriggerType),
#endif
#ifdef RPO_RESOLVE_REPLICA_TYPE
    RPO_ROW(18, 18, RPO_ReplicaType),
#endif
#ifdef RPO_RESOLVE_LABEL_TYPE
    RPO_ROW(20, 20, RPO_LabelType),
#endif
};

}  // namespace

const RPO_ResolverRow* rpo_resolver_row(int mtype) {
  for (const RPO_ResolverRow& row : kRows)
    if (mtype >= row.first && mtype <= row.last) return &row;
  return nullptr;
}
