// RPO_VersionUpdate: a version's record; no file mode.
#include "rpo_version_update.h"

#include "gcl_assert.h"

namespace {
// Where the unimplemented members report themselves.
const char kVersionUpdateUnit[] = "libobj/rpo/rpo_version_update";
}  // namespace

RPO_VersionUpdate::RPO_VersionUpdate() : m_version_change_mask(0) {}

RPO_VersionUpdate::~RPO_VersionUpdate() {}

RPO_Update::UpdateType RPO_VersionUpdate::IsA() const { return VersionUpdate; }

// Also asks the base, so the record passes for the base's types as well as its own.
bool RPO_VersionUpdate::IsKindOf(UpdateType type) const {
  return type == VersionUpdate || RPO_FileSysObjUpdate::IsKindOf(type);
}

// Either the version's own mask or a change held by the base is enough.
bool RPO_VersionUpdate::Changed() const {
  return m_version_change_mask != 0 || RPO_FileSysObjUpdate::Changed();
}

// RPO_VobObjectRep::update tests this before ModeChanged and Mode; returning true would lead it
// into those two, which report themselves as not implemented.
bool RPO_VersionUpdate::HasFileMode() const { return false; }

void RPO_VersionUpdate::SetMode(const unsigned int&) {
  GCL_Assert::gcl_not_yet_implemented(kVersionUpdateUnit, 101);
}

unsigned int RPO_VersionUpdate::Mode() const {
  GCL_Assert::gcl_not_yet_implemented(kVersionUpdateUnit, 111);
  return 0;
}

bool RPO_VersionUpdate::ModeChanged() const {
  GCL_Assert::gcl_not_yet_implemented(kVersionUpdateUnit, 122);
  return false;
}
