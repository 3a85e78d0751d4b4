// RPO_ReplicaManager: listing, creation and deletion of replica types.
#include "rpo_replica_manager.h"

#include "rpo_type_manager_ops.h"

// A missing body is tested first, so is_null() is not called through a null pointer.
bool RPO_ReplicaManager::is_null() const {
  const RPO_Vob v = vob();
  return !v.body() || v.body()->is_null();
}

void RPO_ReplicaManager::replica_types(GCL_Status& st, RPO_ReplicaTypeList& out, bool all) const {
  // Handle class and metatype must name the same kind of type.
  rpo_type_manager::list<RPO_ReplicaType>(st, vob(), VOB_MTYPE_REPLICA_TYPE, out, all);
}

void RPO_ReplicaManager::create_replica_type(GCL_Status& st, const GCL_String& name,
                                             const unsigned int& arg,
                                             const RPO_ReplicaTypeInfo& info,
                                             const RPO_ViewTag& view, const GCL_String& comment,
                                             RPO_ReplicaType& out) {
  // Created by plain name and view tag, with no selector involved.
  rpo_type_manager::create_by_name(
      st, vob(), view, comment, out,
      [&](vob_vob_h_t_struct* h, const char* tag, const vob_event_info_s* event, uint32_t* dbid) {
        // Starts empty and is filled with storage by GetInfo. It is freed after the create call
        // whether that worked or not, which is why rc is kept until after the free.
        vob_rptype_info_s record{0, 0, nullptr};
        info.GetInfo(record, STG_AREA_DEFAULT);
        int rc = vob_rptype_create(h, name.c_str(), arg, &record, tag, event, dbid);
        vob_rptype_free_info(h, &record);
        return rc;
      });
}

void RPO_ReplicaManager::delete_replica_type(GCL_Status& st, const RPO_ReplicaType& type,
                                             bool force, const GCL_String& comment) {
  GCL_String tag;
  GCL_ImsgRedirect redirect(st);
  RPO_EventInfo event(comment);
  // Without a view tag the method returns before the delete call. The deletion itself goes to the
  // type's own VOB.
  if (!rpo_type_manager::selector_view_tag(st, type, tag)) return;
  st.set(vob_rptype_delete(type.vob().handle(), type.dbid(), force, tag.c_str(), event.info()));
}
