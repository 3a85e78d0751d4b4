// RPO_BranchManager: listing, creation and deletion of branch types.
#include "rpo_branch_manager.h"

#include "rpo_type_manager_ops.h"

// A manager without a VOB body counts as null, and so does one whose body is null. The order
// matters, as the second test dereferences the body.
bool RPO_BranchManager::is_null() const {
  const RPO_Vob v = vob();
  return !v.body() || v.body()->is_null();
}

void RPO_BranchManager::branch_types(GCL_Status& st, RPO_BranchTypeList& out, bool all) const {
  rpo_type_manager::list<RPO_BranchType>(st, vob(), VOB_MTYPE_BRANCH_TYPE, out, all);
}

void RPO_BranchManager::create_branch_type(GCL_Status& st, const RPO_ObjSelector& selector,
                                          vob_occurs_t occurs, vob_globalness_t globalness,
                                          const GCL_String& comment, RPO_BranchType& out) {
  // The callback captures the arguments by reference, so it is valid only during this call. Unlike
  // an attribute type, a branch type is created without a master kind or a value record.
  rpo_type_manager::create_by_selector(
      st, vob(), VOB_MTYPE_BRANCH_TYPE, selector, comment, out,
      [&](vob_vob_h_t_struct* h, const char* name, const char* context,
          const vob_event_info_s* event, uint32_t* dbid) {
        return vob_brtype_create(h, name, occurs, globalness, 0, context, event, dbid);
      });
}

void RPO_BranchManager::delete_branch_type(GCL_Status& st, const RPO_BranchType& type, bool force,
                                   const GCL_String& comment) {
  // Only the type handle tells the helper where to delete; the manager's own VOB plays no part.
  // The force flag reaches the library unchanged.
  rpo_type_manager::delete_in_own_vob(
      st, type, comment,
      [&](vob_vob_h_t_struct* h, uint32_t dbid, const char* context,
          const vob_event_info_s* event) { return vob_brtype_delete(h, dbid, force, context, event); });
}
