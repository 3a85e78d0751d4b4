// RPO_LabelManager: listing, creation and deletion of label types.
#include "rpo_label_manager.h"

#include "rpo_type_manager_ops.h"

// Null when the VOB handle has no body or a null one; the body pointer is tested before it is
// used.
bool RPO_LabelManager::is_null() const {
  const RPO_Vob v = vob();
  return !v.body() || v.body()->is_null();
}

void RPO_LabelManager::label_types(GCL_Status& st, RPO_LabelTypeList& out, bool all) const {
  // The shared listing does the work; the handle class and the metatype passed here must agree.
  rpo_type_manager::list<RPO_LabelType>(st, vob(), VOB_MTYPE_LABEL_TYPE, out, all);
}

void RPO_LabelManager::create_label_type(GCL_Status& st, const RPO_ObjSelector& selector,
                                         vob_occurs_t occurs, vob_globalness_t globalness,
                                         vob_master_kind_t master_kind, const GCL_String& comment,
                                         RPO_LabelType& out) {
  // The helper supplies the VOB handle, name, view context and event. The lambda adds the parts
  // only label types have: occurs, globalness and master kind.
  rpo_type_manager::create_by_selector(
      st, vob(), VOB_MTYPE_LABEL_TYPE, selector, comment, out,
      [&](vob_vob_h_t_struct* h, const char* name, const char* context,
          const vob_event_info_s* event, uint32_t* dbid) {
        return vob_lbtype_create(h, name, occurs, globalness, 0, master_kind, context, event, dbid);
      });
}

void RPO_LabelManager::delete_label_type(GCL_Status& st, const RPO_LabelType& type, bool force,
                                   const GCL_String& comment) {
  // The lambda captures only force. The VOB handle comes from the helper, so the manager's VOB is
  // not passed.
  rpo_type_manager::delete_in_own_vob(
      st, type, comment,
      [&](vob_vob_h_t_struct* h, uint32_t dbid, const char* context,
          const vob_event_info_s* event) { return vob_lbtype_delete(h, dbid, force, context, event); });
}
