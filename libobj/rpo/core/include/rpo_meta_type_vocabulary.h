// The meta-types as the object library treats them: which object classes
// accept an object of each meta-type, and which handle class name
// resolution makes for it. One table for every object class, so that the
// classes and the resolver agree; the numbers' names are the VOB library's
// (VOB_MTYPE_ in vob.h).
#ifndef VELO_RPO_META_TYPE_VOCABULARY_H
#define VELO_RPO_META_TYPE_VOCABULARY_H

#include "rpo_meta_type.h"

namespace rpo_mtype {

constexpr bool in_named_range(vob_mtype_t m) {
  return m >= VOB_MTYPE_NAMED_FIRST && m <= VOB_MTYPE_MAX;
}

// The classes that take an object of meta-type m and refuse others.
constexpr bool accepts_named(vob_mtype_t m) {
  return (m >= VOB_MTYPE_NAMED_OBJECT && m <= VOB_MTYPE_REPLICA_TYPE) ||
         m == VOB_MTYPE_LABEL_TYPE || m == VOB_MTYPE_POOL || in_named_range(m);
}
constexpr bool accepts_element(vob_mtype_t m) {
  return m == VOB_MTYPE_DIRECTORY_ELEMENT || m == VOB_MTYPE_FILE_ELEMENT;
}
constexpr bool accepts_version(vob_mtype_t m) {
  return m == VOB_MTYPE_VERSION || m == VOB_MTYPE_DERIVED_OBJECT_VERSION ||
         m == VOB_MTYPE_DIRECTORY_VERSION;
}
constexpr bool accepts_derived_object(vob_mtype_t m) {
  return m == VOB_MTYPE_DERIVED_OBJECT_VERSION || m == VOB_MTYPE_DERIVED_OBJECT ||
         m == VOB_MTYPE_DERIVED_OBJECT_GROUP || m == VOB_MTYPE_DERIVED_OBJECT_FILE;
}
constexpr bool accepts_branch(vob_mtype_t m) { return m == VOB_MTYPE_BRANCH; }
constexpr bool accepts_symlink(vob_mtype_t m) { return m == VOB_MTYPE_SYMLINK; }
constexpr bool accepts_fsobj(vob_mtype_t m) {
  return accepts_element(m) || accepts_version(m) || accepts_symlink(m) ||
         m == VOB_MTYPE_DERIVED_OBJECT || accepts_branch(m) || m == VOB_MTYPE_DERIVED_OBJECT_FILE;
}
constexpr bool accepts_view_private(vob_mtype_t m) {
  return m == VOB_MTYPE_VIEW_PRIVATE_FILE || m == VOB_MTYPE_VIEW_PRIVATE_DIRECTORY ||
         m == VOB_MTYPE_VIEW_PRIVATE_LINK;
}
constexpr bool accepts_element_type(vob_mtype_t m) { return m == VOB_MTYPE_ELEMENT_TYPE; }
constexpr bool accepts_branch_type(vob_mtype_t m) { return m == VOB_MTYPE_BRANCH_TYPE; }
constexpr bool accepts_trigger_type(vob_mtype_t m) { return m == VOB_MTYPE_TRIGGER_TYPE; }
constexpr bool accepts_replica_type(vob_mtype_t m) { return m == VOB_MTYPE_REPLICA_TYPE; }
constexpr bool accepts_label_type(vob_mtype_t m) { return m == VOB_MTYPE_LABEL_TYPE; }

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
    case VOB_MTYPE_VOB:
    case VOB_MTYPE_VOB_ROOT:
      return Resolved::VobObject;
    case VOB_MTYPE_DIRECTORY_ELEMENT:
    case VOB_MTYPE_FILE_ELEMENT:
      return Resolved::Element;
    case VOB_MTYPE_VERSION:
    case VOB_MTYPE_DERIVED_OBJECT_VERSION:
    case VOB_MTYPE_DIRECTORY_VERSION:
      return Resolved::Version;
    case VOB_MTYPE_SYMLINK:
      return Resolved::VobSymlink;
    case VOB_MTYPE_DERIVED_OBJECT:
      return Resolved::DerivedObject;
    case VOB_MTYPE_HYPERLINK:
      return Resolved::Hyperlink;
    case VOB_MTYPE_BRANCH:
      return Resolved::Branch;
    case VOB_MTYPE_NAMED_OBJECT:
    case VOB_MTYPE_POOL:
      return Resolved::NamedObj;
    case VOB_MTYPE_ELEMENT_TYPE:
      return Resolved::ElementType;
    case VOB_MTYPE_BRANCH_TYPE:
      return Resolved::BranchType;
    case VOB_MTYPE_ATTRIBUTE_TYPE:
      return Resolved::AttributeType;
    case VOB_MTYPE_HYPERLINK_TYPE:
      return Resolved::HyperlinkType;
    case VOB_MTYPE_TRIGGER_TYPE:
      return Resolved::TriggerType;
    case VOB_MTYPE_REPLICA_TYPE:
      return Resolved::ReplicaType;
    case VOB_MTYPE_VIEW_PRIVATE_FILE:
      return Resolved::ViewPrivate;
    case VOB_MTYPE_LABEL_TYPE:
      return Resolved::LabelType;
    default: return in_named_range(m) ? Resolved::NamedObj : Resolved::None;
  }
}

}  // namespace rpo_mtype

#endif
