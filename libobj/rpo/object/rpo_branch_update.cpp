// RPO_BranchUpdate: a branch's record; no file mode.
#include "rpo_branch_update.h"

#include "gcl_assert.h"

namespace {
// Where the unimplemented members report themselves.
const char kBranchUpdateUnit[] = "libobj/rpo/rpo_branch_update";
}  // namespace

RPO_BranchUpdate::RPO_BranchUpdate() : m_branch_change_mask(0) {}

RPO_BranchUpdate::~RPO_BranchUpdate() {}

RPO_Update::UpdateType RPO_BranchUpdate::IsA() const { return BranchUpdate; }

bool RPO_BranchUpdate::IsKindOf(UpdateType type) const {
  // Other types are passed to the base, so a branch record also counts as the more general records
  // it derives from.
  return type == BranchUpdate || RPO_FileSysObjUpdate::IsKindOf(type);
}

bool RPO_BranchUpdate::Changed() const {
  // None of the members here sets a bit in the branch mask; while it is 0 the answer is the base
  // record's.
  return m_branch_change_mask != 0 || RPO_FileSysObjUpdate::Changed();
}

// Ask this before using the mode members, which only report themselves as unimplemented and yield
// 0 or false.
bool RPO_BranchUpdate::HasFileMode() const { return false; }

void RPO_BranchUpdate::SetMode(const unsigned int&) {
  GCL_Assert::gcl_not_yet_implemented(kBranchUpdateUnit, 101);
}

unsigned int RPO_BranchUpdate::Mode() const {
  GCL_Assert::gcl_not_yet_implemented(kBranchUpdateUnit, 111);
  return 0;
}

bool RPO_BranchUpdate::ModeChanged() const {
  GCL_Assert::gcl_not_yet_implemented(kBranchUpdateUnit, 122);
  return false;
}
