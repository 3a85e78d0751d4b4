/*
 * Supplies the label type's side of the shared type rep, chiefly its redefinition. The library
 * call takes the whole definition, so master kind and occurs come from the update record where
 * marked and from the type itself otherwise.
 */
#include "rpo_label_type_rep.h"

#include "gcl_imsg_redirect.h"
#include "rpo_event_info.h"
#include "rpo_null_instance.h"

template class RPO_TypeFamilyRep<RPO_LabelTypeRep, RPO_LabelTypeUpdate, VOB_MTYPE_LABEL_TYPE, true>;

RPO_LabelTypeRep* RPO_LabelTypeRep::m_null_instance = nullptr;

void RPO_LabelTypeRep::redefine(GCL_Status& st, const RPO_LabelTypeUpdate& record,
                                const GCL_String& comment) {
  if (!record.Redefined()) {
    st.set_ok();
    return;
  }
  GCL_ImsgRedirect redirect(st);
  const uint32_t mask = record.m_type_change_mask;
  vob_master_kind_t kind = 0;
  vob_occurs_t occ = 0;
  // Both parts are tested in the shared type mask, as label types have no own mask here. With only
  // OccursSet, occ comes from the record and kind is read from the type. A failed read returns
  // before anything is redefined.
  if (!given_or_read(st, mask & RPO_TypeObjUpdate::MasterKindSet, record.m_master_kind, kind,
                     [this](GCL_Status& s, vob_master_kind_t& v) { master_kind(s, v); }) ||
      !given_or_read(st, mask & RPO_TypeObjUpdate::OccursSet, record.m_occurs, occ,
                     [this](GCL_Status& s, vob_occurs_t& v) { occurs(s, v); }))
    return;
  const vob_globalness_t glob =
      (mask & RPO_TypeObjUpdate::GlobalnessSet) ? record.m_globalness : VOB_GLOBALNESS_AS_IS;
  RPO_EventInfo event(comment);
  const GCL_String context = view_context();
  st.set(vob_lbtype_redefine(vob().handle(), dbid(), occ, glob, 0, kind, context.c_str(),
                             event.info()));
}

RPO_LabelTypeRep* RPO_LabelTypeRep::null_instance() { return rpo_null_instance(m_null_instance); }
