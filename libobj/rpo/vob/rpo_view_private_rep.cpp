// RPO_ViewPrivateRep: a view-private object: its meta-type check, the view
// that holds it, and its file status. These calls run without a capture
// scope: what the view library prints reaches the output directly.
#include "rpo_view_private_rep.h"

#include "rpo_body_equal.h"
#include "rpo_meta_type_vocabulary.h"
#include "rpo_null_instance.h"
#include "rpo_status_codes.h"
#include "rpo_uuid.h"
#include "view.h"

// Describes a view-private object by its selector, meta-type and holding view, all settled in the
// constructor. One constructor asks the view library for the last two, the other takes them from
// the caller. The getters return what was stored, while get_fstat asks afresh on each call.
RPO_ViewPrivateRep* RPO_ViewPrivateRep::m_null_instance = nullptr;

RPO_ViewPrivateRep* RPO_ViewPrivateRep::null_instance() {
  return rpo_null_instance(m_null_instance);
}

RPO_ViewPrivateRep::RPO_ViewPrivateRep() {}

RPO_ViewPrivateRep::RPO_ViewPrivateRep(GCL_Status& st, const RPO_ObjSelector& selector)
    : m_selector(selector) {
  view_xstat_s record;
  tbs_oid_s spare;
  tbs_uuid_s view = TBS_UUID_NULL, second = TBS_UUID_NULL;
  int32_t word = 0;
  int rc = view_get_xstat(m_selector.string().c_str(), 1, &record, &spare, &view, &word, &second);
  st.set(rc);
  if (rc != 0) return;
  // Stored before the check, so a refused object still tells its meta-type through metatype().
  m_mtype = RPO_MetaType(record.mtype);
  if (!rpo_mtype::accepts_view_private(record.mtype)) {
    st.set(RPO_E_INVALID);
    return;
  }
  RPO_ViewTag tag(st, RPO_ObjectId(RPO_Uuid(view)));
  // A view that cannot be looked up leaves m_view at its default, with the reason in st.
  if (st.is_ok()) m_view = tag;
}

// Takes mtype as given, without the accepts_view_private check of the other constructor.
RPO_ViewPrivateRep::RPO_ViewPrivateRep(GCL_Status& st, const RPO_ObjSelector& selector,
                                       const RPO_ObjectId& view, const RPO_MetaType& mtype)
    : m_selector(selector), m_mtype(mtype) {
  RPO_ViewTag tag(st, view);
  if (st.is_ok()) m_view = tag;
}

bool RPO_ViewPrivateRep::operator==(const GCL_Body* other) const {
  const RPO_ViewPrivateRep* o = rpo_other_body<RPO_ViewPrivateRep>(other);
  return o && *this == *o;
}

void RPO_ViewPrivateRep::metatype(GCL_Status& st, RPO_MetaType& out) const {
  // Answers ok even after a failed construction, so the constructor's status must be checked
  // first.
  out = m_mtype;
  st.set_ok();
}

void RPO_ViewPrivateRep::view(GCL_Status& st, RPO_ViewTag& out) const {
  out = m_view;
  st.set_ok();
}

void RPO_ViewPrivateRep::get_fstat(GCL_Status& st, tbs_fstat_db_s& out) const {
  GCL_String path = m_selector.object_specifier();
  view_xstat_s record;
  // The view library is asked first. If it fails, its code is dropped and the plain file status is
  // tried; only that second call's error reaches st, and out keeps its old value.
  if (view_lget_xstat_credmap(path.c_str(), 1, &record, nullptr, nullptr, nullptr, nullptr) == 0) {
    out = record.st;
    st.set_ok();
    return;
  }
  tbs_fstat_db_s status;
  int error = 0;
  if (tbs_get_fstat_db(path.c_str(), 0, &status, &error) == 0) {
    out = status;
    st.set_ok();
    return;
  }
  st.set(error);
}
