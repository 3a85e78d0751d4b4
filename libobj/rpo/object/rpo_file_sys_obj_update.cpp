// RPO_FileSysObjUpdate: the file mode on top of the VOB-object record.
#include "rpo_file_sys_obj_update.h"

// A mode nobody set must never reach the VOB as permissions: it starts at 0
// and only ModeChanged() lets it travel.
RPO_FileSysObjUpdate::RPO_FileSysObjUpdate() : m_mode(0), m_fs_change_mask(0) {}

RPO_FileSysObjUpdate::~RPO_FileSysObjUpdate() {}

RPO_Update::UpdateType RPO_FileSysObjUpdate::IsA() const { return FileSysObjUpdate; }

bool RPO_FileSysObjUpdate::IsKindOf(UpdateType type) const {
  return type == FileSysObjUpdate || RPO_VobObjectUpdate::IsKindOf(type);
}

bool RPO_FileSysObjUpdate::Changed() const {
  return m_fs_change_mask != 0 || RPO_VobObjectUpdate::Changed();
}

bool RPO_FileSysObjUpdate::HasFileMode() const { return true; }

void RPO_FileSysObjUpdate::SetMode(const unsigned int& mode) {
  m_mode = mode;
  m_fs_change_mask |= ModeSet;
}

unsigned int RPO_FileSysObjUpdate::Mode() const { return m_mode; }

bool RPO_FileSysObjUpdate::ModeChanged() const { return (m_fs_change_mask & ModeSet) != 0; }
