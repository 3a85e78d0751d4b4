/*
 * Provides the branch type change record, which adds no values to the shared type-object ones.
 */
#include "rpo_branch_type_update.h"

template class RPO_TypeFamilyUpdate<RPO_Update::BranchTypeUpdate>;

RPO_BranchTypeUpdate::RPO_BranchTypeUpdate() {}

RPO_BranchTypeUpdate::RPO_BranchTypeUpdate(const RPO_Update& other) : RPO_TypeFamilyUpdate(other) {}

RPO_BranchTypeUpdate::~RPO_BranchTypeUpdate() {}
