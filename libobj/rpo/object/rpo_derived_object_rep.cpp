// RPO_DerivedObjectRep: binding a derived object and the status of its data.
#include "rpo_derived_object_rep.h"

#include "gcl_imsg_redirect.h"
#include "imsg.h"
#include "rpo_meta_type_vocabulary.h"
#include "rpo_msg_tables.h"
#include "rpo_null_instance.h"
#include "rpo_status_codes.h"
#include "vob_elem.h"

// Binds a derived object to a VOB and dbid, either directly or from a selector, and reads the
// fstat record of its data. The selector constructor first lets init resolve the specifier as a
// path, and turns to the general resolution when that does not end with an ok status.
RPO_DerivedObjectRep* RPO_DerivedObjectRep::m_null_instance = nullptr;

RPO_DerivedObjectRep* RPO_DerivedObjectRep::null_instance() {
  return rpo_null_instance(m_null_instance);
}

RPO_DerivedObjectRep::RPO_DerivedObjectRep() {}

RPO_DerivedObjectRep::RPO_DerivedObjectRep(GCL_Status& st, const RPO_Vob& vob,
                                           const unsigned int& dbid)
    : RPO_FileSysObjRep(st, vob, RPO_MetaType(), dbid, false) {}

RPO_DerivedObjectRep::RPO_DerivedObjectRep(GCL_Status& st, const RPO_ObjSelector& selector) {
  GCL_ImsgRedirect redirect(st);
  // Failure is the starting status, so a selector of another kind, which skips init, still enters
  // the general resolution below.
  st.set(RPO_E_FAILED);
  vob_objsel_kind_t kind = selector.kind().kind();
  if (kind == VOB_OBJSEL_KIND_PNAME || kind == VOB_OBJSEL_KIND_NONE) init(st, selector);
  if (!st.is_ok())
    resolve_generally(st, selector, rpo_mtype::accepts_derived_object,
                      RPO_MSG_NOT_A_DERIVED_OBJECT_MTYPE);
}

RPO_DerivedObjectRep::~RPO_DerivedObjectRep() {}

void RPO_DerivedObjectRep::init(GCL_Status& st, const RPO_ObjSelector& selector) {
  GCL_ImsgRedirect redirect(st);
  vob_vob_h_t_struct* handle = nullptr;
  uint32_t dbid = 0;
  int rc = vob_resolve_do(selector.object_specifier().c_str(), 0, 0, &handle, &dbid);
  if (rc != 0) {
    st.set(rc);
    imsg_print(IMSG_ERROR, &_rpo_rpo_msg_table, RPO_MSG_NOT_A_DERIVED_OBJECT_PATH);
    return;
  }
  bind_resolved(st, handle, dbid, selector);
}

void RPO_DerivedObjectRep::get_fstat(GCL_Status& st, tbs_fstat_db_s& out) const {
  tbs_oid_s id = oid().value();
  int has_data = 0;
  // A call that succeeds with has_data at 0 still ends in RPO_E_NOT_FOUND, so callers must check
  // the status before they use out.
  int rc = vob_do_oid_get_fstat_if_data(vob().handle(), &id, &has_data, &out);
  if (rc != 0)
    st.set(rc);
  else if (has_data)
    st.set_ok();
  else
    st.set(RPO_E_NOT_FOUND);
}
