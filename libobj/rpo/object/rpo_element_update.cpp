// RPO_ElementUpdate: an element's record; the mode members are the file-system
// record's.
#include "rpo_element_update.h"

RPO_ElementUpdate::RPO_ElementUpdate() : m_element_change_mask(0) {}

RPO_ElementUpdate::~RPO_ElementUpdate() {}

RPO_Update::UpdateType RPO_ElementUpdate::IsA() const { return ElementUpdate; }

bool RPO_ElementUpdate::IsKindOf(UpdateType type) const {
  return type == ElementUpdate || RPO_FileSysObjUpdate::IsKindOf(type);
}

bool RPO_ElementUpdate::Changed() const {
  return m_element_change_mask != 0 || RPO_FileSysObjUpdate::Changed();
}
