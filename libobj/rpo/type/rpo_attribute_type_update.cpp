/*
 * Carries a requested change of an attribute type's restrictions. SetInfo stores them and raises
 * their bit, without which the redefinition reads the current ones instead.
 */
#include "rpo_attribute_type_update.h"

template class RPO_TypeFamilyUpdate<RPO_Update::AttributeTypeUpdate>;

RPO_AttributeTypeUpdate::RPO_AttributeTypeUpdate()
    : m_info(0, nullptr, nullptr, false, nullptr, false, GCL_StringList::nil) {}

RPO_AttributeTypeUpdate::RPO_AttributeTypeUpdate(const RPO_Update& other)
    : RPO_TypeFamilyUpdate(other),
      m_info(0, nullptr, nullptr, false, nullptr, false, GCL_StringList::nil) {
  if (const auto* from = same_family<RPO_AttributeTypeUpdate>(other)) {
    m_info = from->m_info;
    m_own_change_mask = from->m_own_change_mask;
  }
}

RPO_AttributeTypeUpdate& RPO_AttributeTypeUpdate::operator=(const RPO_AttributeTypeUpdate& other) {
  if (this == &other) return *this;
  m_info = other.m_info;
  // The masks are copied after the value, so if copying m_info throws, no bit announces
  // restrictions that were not taken over.
  RPO_TypeFamilyUpdate::operator=(other);
  return *this;
}

RPO_AttributeTypeUpdate::~RPO_AttributeTypeUpdate() {}

void RPO_AttributeTypeUpdate::SetInfo(const RPO_AttributeTypeInfo& info) {
  m_info = info;
  m_own_change_mask |= InfoSet;
}
