// RPO_TriggerManager: listing, creation and deletion of trigger types.
#include "rpo_trigger_manager.h"

#include "rpo_type_manager_ops.h"
#include "rpo_type_records.h"

bool RPO_TriggerManager::is_null() const {
  // A handle with no body and a handle whose body is null both count as null; the pointer is
  // tested first because the second test goes through it.
  const RPO_Vob v = vob();
  return !v.body() || v.body()->is_null();
}

void RPO_TriggerManager::trigger_types(GCL_Status& st, RPO_TriggerTypeList& out, bool all) const {
  rpo_type_manager::list<RPO_TriggerType>(st, vob(), VOB_MTYPE_TRIGGER_TYPE, out, all);
}

void RPO_TriggerManager::create_trigger_type(GCL_Status& st, const GCL_String& name,
                                             const RPO_ViewTag& view,
                                             const RPO_TriggerTypeInfo& info,
                                             const GCL_String& comment, RPO_TriggerType& out) {
  rpo_type_manager::create_by_name(
      st, vob(), view, comment, out,
      [&](vob_vob_h_t_struct* h, const char* tag, const vob_event_info_s* event, uint32_t* dbid) {
        // The guard must outlive the library call, which reads the arrays the record points to. It
        // frees them when the lambda returns, and also when GetInfo throws with the record half
        // filled.
        RPO_TrinfoGuard guard;
        stg_area_t area = STG_AREA_DEFAULT;
        info.GetInfo(guard.record, area);
        return vob_trtype_create(h, name.c_str(), &guard.record, tag, event, dbid);
      });
}

void RPO_TriggerManager::delete_trigger_type(GCL_Status& st, const RPO_TriggerType& type,
                                             bool force, bool flag2, bool flag3,
                                             const GCL_String& comment) {
  GCL_String tag;
  GCL_ImsgRedirect redirect(st);
  RPO_EventInfo event(comment);
  // The tag has to be known before the delete is sent. On failure st already holds the reason and
  // nothing is deleted.
  if (!rpo_type_manager::selector_view_tag(st, type, tag)) return;
  st.set(vob_trtype_delete(type.vob().handle(), type.dbid(), force, flag2, tag.c_str(), flag3,
                           event.info()));
}
