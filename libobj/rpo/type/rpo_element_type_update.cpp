/*
 * Holds pending changes to an element type until a redefinition sends them. Each setter stores a
 * value and raises its bit in the own change mask. The rep goes by the bit, not the value, so
 * setting ptime to false still counts as a change.
 */
#include "rpo_element_type_update.h"

template class RPO_TypeFamilyUpdate<RPO_Update::ElementTypeUpdate>;

RPO_ElementTypeUpdate::RPO_ElementTypeUpdate()
    : m_supertype(0), m_ptime(false), m_mergetype{0} {}

RPO_ElementTypeUpdate::RPO_ElementTypeUpdate(const RPO_Update& other)
    : RPO_TypeFamilyUpdate(other), m_supertype(0), m_ptime(false), m_mergetype{0} {
  // Only a record of the same family has these parts to copy; otherwise the zero defaults from the
  // initializer list stand.
  if (const auto* from = same_family<RPO_ElementTypeUpdate>(other)) {
    m_supertype = from->m_supertype;
    m_type_manager = from->m_type_manager;
    m_own_change_mask = from->m_own_change_mask;
    m_ptime = from->m_ptime;
    m_mergetype = from->m_mergetype;
  }
}

RPO_ElementTypeUpdate::~RPO_ElementTypeUpdate() {}

void RPO_ElementTypeUpdate::SetSupertype(const unsigned int& dbid) {
  m_supertype = dbid;
  m_own_change_mask |= SupertypeSet;
}

void RPO_ElementTypeUpdate::SetTypeManager(const GCL_String& name) {
  m_type_manager = name;
  m_own_change_mask |= TypeManagerSet;
}

void RPO_ElementTypeUpdate::SetPtime(bool ptime) {
  m_ptime = ptime;
  m_own_change_mask |= PtimeSet;
}

void RPO_ElementTypeUpdate::SetMergeType(vob_mergetype_s merge) {
  m_mergetype = merge;
  m_own_change_mask |= MergeTypeSet;
}
