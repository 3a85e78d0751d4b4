/*
 * Reads and rewrites a replica type's definition through the library's info record. The filter and
 * gateway readers both fetch the whole definition and pick out their part. Records filled here
 * hold allocated filters and are freed after use.
 */
#include "rpo_replica_type_rep.h"

#include "gcl_imsg_redirect.h"
#include "rpo_event_info.h"
#include "rpo_null_instance.h"

template class RPO_TypeFamilyRep<RPO_ReplicaTypeRep, RPO_ReplicaTypeUpdate, VOB_MTYPE_REPLICA_TYPE,
                                 true>;

RPO_ReplicaTypeRep* RPO_ReplicaTypeRep::m_null_instance = nullptr;

void RPO_ReplicaTypeRep::info(GCL_Status& st, RPO_ReplicaTypeInfo& out) const {
  GCL_ImsgRedirect redirect(st);
  vob_rptype_info_s record{0, 0, nullptr};
  int rc = vob_rptype_get_info(vob().handle(), dbid(), STG_AREA_DEFAULT, &record);
  if (rc != 0) {
    st.set(rc);
    return;
  }
  // The assignment builds the definition's own filter list, so the library record can be freed
  // straight after.
  out = record;
  vob_rptype_free_info(vob().handle(), &record);
}

void RPO_ReplicaTypeRep::filters(GCL_Status& st, RPO_VobFilterList& out) const {
  // An empty definition to read into; out is assigned only if st is OK afterwards.
  RPO_ReplicaTypeInfo definition(0, RPO_VobFilterList::nil);
  info(st, definition);
  if (st.is_ok()) out = definition.filters();
}

void RPO_ReplicaTypeRep::gateway_dbid(GCL_Status& st, unsigned int& out) const {
  RPO_ReplicaTypeInfo definition(0, RPO_VobFilterList::nil);
  info(st, definition);
  if (st.is_ok()) out = definition.gateway_dbid();
}

void RPO_ReplicaTypeRep::redefine(GCL_Status& st, const RPO_ReplicaTypeUpdate& record,
                                  const GCL_String& comment) {
  if (record.m_own_change_mask == 0) {
    st.set_ok();
    return;
  }
  GCL_ImsgRedirect redirect(st);
  const stg_area_t area = STG_AREA_DEFAULT;
  RPO_EventInfo event(comment);
  vob_rptype_info_s library{0, 0, nullptr};
  // The record's whole definition is sent, with nothing read back from the type first, so the
  // gateway and filters both come from the record.
  record.m_info.GetInfo(library, area);
  const GCL_String context = view_context();
  st.set(vob_rptype_redefine(vob().handle(), dbid(), &library, context.c_str(), event.info()));
  // Frees the filter array made by GetInfo, after a failed redefinition too.
  vob_rptype_free_info(vob().handle(), &library);
}

RPO_ReplicaTypeRep* RPO_ReplicaTypeRep::null_instance() { return rpo_null_instance(m_null_instance); }
