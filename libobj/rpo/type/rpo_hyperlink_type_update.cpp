/*
 * Carries pending changes to a hyperlink type's occurs and attribute types. Each setter stores the
 * value and marks it in the own change mask, which the rep's redefine tests to choose between the
 * record's value and the type's current one.
 */
#include "rpo_hyperlink_type_update.h"

template class RPO_TypeFamilyUpdate<RPO_Update::HyperlinkTypeUpdate>;

RPO_HyperlinkTypeUpdate::RPO_HyperlinkTypeUpdate() {}

RPO_HyperlinkTypeUpdate::RPO_HyperlinkTypeUpdate(const RPO_Update& other)
    : RPO_TypeFamilyUpdate(other) {
  // The mask is copied with the values, so parts marked as given in the source stay marked here.
  if (const RPO_HyperlinkTypeUpdate* same = same_family<RPO_HyperlinkTypeUpdate>(other)) {
    m_from_occurs = same->m_from_occurs;
    m_to_occurs = same->m_to_occurs;
    m_attribute_types = same->m_attribute_types;
    m_own_change_mask = same->m_own_change_mask;
  }
}

RPO_HyperlinkTypeUpdate::RPO_HyperlinkTypeUpdate(const RPO_HyperlinkTypeUpdate& other)
    : RPO_TypeFamilyUpdate(other),
      m_from_occurs(other.m_from_occurs),
      m_to_occurs(other.m_to_occurs),
      m_attribute_types(other.m_attribute_types) {}

RPO_HyperlinkTypeUpdate::~RPO_HyperlinkTypeUpdate() {}

void RPO_HyperlinkTypeUpdate::SetFromOccurs(vob_occurs_t occurs) {
  m_from_occurs = occurs;
  m_own_change_mask |= FromOccursSet;
}

void RPO_HyperlinkTypeUpdate::SetToOccurs(vob_occurs_t occurs) {
  m_to_occurs = occurs;
  m_own_change_mask |= ToOccursSet;
}

void RPO_HyperlinkTypeUpdate::SetAttributeTypes(const RPO_AttributeTypeList& types) {
  // A caller may pass this record's own list; the copy is then skipped, but the list is still
  // marked as given.
  if (&types != &m_attribute_types) m_attribute_types = types;
  m_own_change_mask |= AttributeTypesSet;
}
