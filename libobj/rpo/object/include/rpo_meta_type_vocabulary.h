// The meta-types as the object library treats them: which object classes
// accept an object of each meta-type, and which handle class name
// resolution makes for it. One table for every object class, so that the
// classes and the resolver agree.
#ifndef VELO_RPO_META_TYPE_VOCABULARY_H
#define VELO_RPO_META_TYPE_VOCABULARY_H

#include "rpo_meta_type.h"

namespace rpo_mtype {

// Meta-type numbers with a meaning of their own in the library.
enum : vob_mtype_t {
  NONE = 0,
  VOB_OBJECT = 1,
  DIRECTORY_ELEMENT = 2,
  VERSION = 3,
  FILE_ELEMENT = 5,
  DERIVED_OBJECT_VERSION = 6,
  SYMLINK = 7,
  DIRECTORY_VERSION = 8,
  DERIVED_OBJECT = 9,
  HYPERLINK = 10,
  BRANCH = 11,
  NAMED_OBJECT = 12,
  ELEMENT_TYPE = 13,
  BRANCH_TYPE = 14,
  ATTRIBUTE_TYPE = 15,
  HYPERLINK_TYPE = 16,
  TRIGGER_TYPE = 17,
  REPLICA_TYPE = 18,
  VIEW_PRIVATE_FILE = 19,
  LABEL_TYPE = 20,
  VIEW_PRIVATE_DIRECTORY = 21,
  DERIVED_OBJECT_GROUP = 22,
  VIEW_PRIVATE_LINK = 23,
  POOL = 24,
  VOB_ROOT_OBJECT = 25,
  DERIVED_OBJECT_FILE = 26,
  NAMED_FIRST = 27,  // 27 to 44: further named objects
  NAMED_LAST = 44
};

constexpr bool in_named_range(vob_mtype_t m) { return m >= NAMED_FIRST && m <= NAMED_LAST; }

// The classes that take an object of meta-type m and refuse others.
constexpr bool accepts_named(vob_mtype_t m) {
  return (m >= 12 && m <= 18) || m == 20 || m == 24 || in_named_range(m);
}
constexpr bool accepts_fsobj(vob_mtype_t m) {
  return m == 2 || m == 3 || m == 5 || m == 6 || m == 7 || m == 8 || m == 9 || m == 11 || m == 26;
}
constexpr bool accepts_element(vob_mtype_t m) { return m == 2 || m == 5; }
constexpr bool accepts_version(vob_mtype_t m) { return m == 3 || m == 6 || m == 8; }
constexpr bool accepts_derived_object(vob_mtype_t m) {
  return m == 6 || m == 9 || m == 22 || m == 26;
}
constexpr bool accepts_branch(vob_mtype_t m) { return m == 11; }
constexpr bool accepts_symlink(vob_mtype_t m) { return m == 7; }
constexpr bool accepts_view_private(vob_mtype_t m) { return m == 19 || m == 21 || m == 23; }
constexpr bool accepts_element_type(vob_mtype_t m) { return m == 13; }
constexpr bool accepts_branch_type(vob_mtype_t m) { return m == 14; }
constexpr bool accepts_trigger_type(vob_mtype_t m) { return m == 17; }
constexpr bool accepts_replica_type(vob_mtype_t m) { return m == 18; }
constexpr bool accepts_label_type(vob_mtype_t m) { return m == 20; }

// The handle class name resolution makes for an object of meta-type m.
enum class Resolved {
  None,
  VobObject,
  Element,
  Version,
  VobSymlink,
  DerivedObject,
  Hyperlink,
  Branch,
  NamedObj,
  ElementType,
  BranchType,
  AttributeType,
  HyperlinkType,
  TriggerType,
  ReplicaType,
  ViewPrivate,
  LabelType
};

constexpr Resolved resolved_class(vob_mtype_t m) {
  switch (m) {
    case 1: case 25: return Resolved::VobObject;
    case 2: case 5: return Resolved::Element;
    case 3: case 6: case 8: return Resolved::Version;
    case 7: return Resolved::VobSymlink;
    case 9: return Resolved::DerivedObject;
    case 10: return Resolved::Hyperlink;
    case 11: return Resolved::Branch;
    case 12: case 24: return Resolved::NamedObj;
    case 13: return Resolved::ElementType;
    case 14: return Resolved::BranchType;
    case 15: return Resolved::AttributeType;
    case 16: return Resolved::HyperlinkType;
    case 17: return Resolved::TriggerType;
    case 18: return Resolved::ReplicaType;
    case 19: return Resolved::ViewPrivate;
    case 20: return Resolved::LabelType;
    default: return in_named_range(m) ? Resolved::NamedObj : Resolved::None;
  }
}

}  // namespace rpo_mtype

#endif
