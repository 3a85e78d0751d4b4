// RPO_AttributeManager: listing, creation and deletion of attribute types.
#include "rpo_attribute_manager.h"

#include "rpo_type_manager_ops.h"
#include "rpo_type_records.h"

// True when the manager has no VOB body or when that body is a null one. The pointer is tested
// first because the second test goes through it.
bool RPO_AttributeManager::is_null() const {
  const RPO_Vob v = vob();
  return !v.body() || v.body()->is_null();
}

void RPO_AttributeManager::attribute_types(GCL_Status& st, RPO_AttributeTypeList& out, bool all) const {
  rpo_type_manager::list<RPO_AttributeType>(st, vob(), VOB_MTYPE_ATTRIBUTE_TYPE, out, all);
}

void RPO_AttributeManager::create_attribute_type(GCL_Status& st, const RPO_ObjSelector& selector,
                                                 vob_occurs_t occurs, vob_globalness_t globalness,
                                                 vob_master_kind_t master_kind,
                                                 const RPO_AttributeTypeInfo& info,
                                                 const GCL_String& comment,
                                                 RPO_AttributeType& out) {
  // The helper supplies the name, context and event. The callback only turns info into a library
  // record and makes the create call.
  rpo_type_manager::create_by_selector(
      st, vob(), VOB_MTYPE_ATTRIBUTE_TYPE, selector, comment, out,
      [&](vob_vob_h_t_struct* h, const char* name, const char* context,
          const vob_event_info_s* event, uint32_t* dbid) {
        // The record must outlive the create call below, which gets its address, so the guard is
        // declared at the top of the callback.
        RPO_VinfoGuard guard;
        stg_area_t area = STG_AREA_DEFAULT;
        info.GetInfo(st, guard.record, area);
        // When the texts don't parse, the status value becomes the callback's result and
        // vob_attype_create is not reached.
        if (!st.is_ok()) return st.value();
        return vob_attype_create(h, name, occurs, globalness, 0, master_kind, &guard.record,
                                 context, event, dbid);
      });
}

void RPO_AttributeManager::delete_attribute_type(GCL_Status& st, const RPO_AttributeType& type, bool force,
                                   const GCL_String& comment) {
  // The manager's vob() is not passed, unlike in listing and creation: the helper works from the
  // type handle and gives the callback both the VOB handle and the dbid.
  rpo_type_manager::delete_in_own_vob(
      st, type, comment,
      [&](vob_vob_h_t_struct* h, uint32_t dbid, const char* context,
          const vob_event_info_s* event) { return vob_attype_delete(h, dbid, force, context, event); });
}
