/*
 * Reads and redefines a trigger type through the library's vob_trtype_info_s record. info turns
 * the record into an RPO_TriggerTypeInfo, and the one-part getters generated by PART go through
 * info, so each of them costs a full read of the definition; a caller that needs several parts
 * should call info once. redefine goes the other way and turns an update's m_info into a record.
 */
#include "rpo_trigger_type_rep.h"

#include "gcl_imsg_redirect.h"
#include "rpo_event_info.h"
#include "rpo_null_instance.h"
#include "rpo_type_records.h"

template class RPO_TypeFamilyRep<RPO_TriggerTypeRep, RPO_TriggerTypeUpdate, VOB_MTYPE_TRIGGER_TYPE,
                                 true>;

RPO_TriggerTypeRep* RPO_TriggerTypeRep::m_null_instance = nullptr;

RPO_TriggerTypeRep::RPO_TriggerTypeRep() {}

RPO_TriggerTypeRep::RPO_TriggerTypeRep(GCL_Status& st, const RPO_Vob& vob, const unsigned int& dbid)
    : RPO_TypeFamilyRep(st, vob, dbid) {}

RPO_TriggerTypeRep::RPO_TriggerTypeRep(GCL_Status& st, const RPO_ObjSelector& selector)
    : RPO_TypeFamilyRep(st, selector) {}

RPO_TriggerTypeRep::RPO_TriggerTypeRep(GCL_Status& st, const RPO_ObjSelector& selector,
                                       const RPO_Vob& vob)
    : RPO_TypeFamilyRep(st, selector, vob) {}

RPO_TriggerTypeRep::~RPO_TriggerTypeRep() {}

void RPO_TriggerTypeRep::info(GCL_Status& st, RPO_TriggerTypeInfo& out) const {
  GCL_ImsgRedirect redirect(st);
  vob_trtype_info_s record{};
  int rc = vob_trtype_get_info(vob().handle(), dbid(), STG_AREA_DEFAULT, &record);
  if (rc != 0) {
    st.set(rc);
    return;
  }
  out = record;
  // Freed only here, because the assignment above still reads the record's arrays and texts.
  vob_trtype_free_info(&record);
}

// Each getter leaves out untouched when info fails; the reason is then in st.
#define PART(name, type, expr)                                 \
  void RPO_TriggerTypeRep::name(GCL_Status& st, type& out) const { \
    RPO_TriggerTypeInfo definition = rpo_empty_trigger_info();             \
    info(st, definition);                                      \
    if (st.is_ok()) out = definition.expr;                     \
  }

PART(excludes, GCL_OSUserList, excludes())
PART(actions, RPO_TriggerTypeActionList, actions())
PART(restrictions, RPO_TriggerTypeRestrictionList, restrictions())
PART(operations, RPO_VobOperationList, operations())
PART(object_kind, vob_trtype_obj_kind_s, object_kind())
PART(kind, vob_trtype_kind_t, kind())
PART(print, bool, print())
PART(global, bool, global())

#undef PART

void RPO_TriggerTypeRep::redefine(GCL_Status& st, const RPO_TriggerTypeUpdate& record,
                                  const GCL_String& comment) {
  // With nothing set there is no library call; the status is ok and the comment goes unused.
  if (record.m_own_change_mask == 0) {
    st.set_ok();
    return;
  }
  GCL_ImsgRedirect redirect(st);
  RPO_EventInfo event(comment);
  RPO_TrinfoGuard guard;
  stg_area_t area = STG_AREA_DEFAULT;
  // The whole definition is sent, not just the parts that were set: a part left alone goes out
  // with the value m_info already had.
  record.m_info.GetInfo(guard.record, area);
  const GCL_String context = view_context();
  st.set(vob_trtype_redefine(vob().handle(), dbid(), &guard.record, context.c_str(),
                             event.info()));
}

RPO_TriggerTypeRep* RPO_TriggerTypeRep::null_instance() { return rpo_null_instance(m_null_instance); }
