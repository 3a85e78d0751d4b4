// RPO_VobObjectRep: identity of an object in a VOB and its meta-type.
#include "rpo_vob_object_rep.h"

#include <iostream>

#include "gcl_imsg_redirect.h"
#include "rpo_null_instance.h"

RPO_VobObjectRep* RPO_VobObjectRep::m_null_instance = nullptr;

RPO_VobObjectRep* RPO_VobObjectRep::null_instance() { return rpo_null_instance(m_null_instance); }

RPO_VobObjectRep::RPO_VobObjectRep() : m_dbid(0) {}

RPO_VobObjectRep::RPO_VobObjectRep(GCL_Status& st, const RPO_Vob& vob, const unsigned int& dbid)
    : m_vob(vob), m_dbid(dbid) {
  st.set(0);
}

RPO_VobObjectRep::RPO_VobObjectRep(GCL_Status& st, const RPO_Vob& vob,
                                   const RPO_MetaType& expected, const unsigned int& dbid)
    : m_vob(vob), m_dbid(dbid) {
  st.set(0);
  if (expected.is_null()) return;
  RPO_MetaType actual;
  metatype(st, actual);
  if (st.is_ok() && actual != expected) st.set(1072);
}

RPO_VobObjectRep::~RPO_VobObjectRep() {}

bool RPO_VobObjectRep::operator==(const GCL_Body* other) const {
  return *this == *static_cast<const RPO_VobObjectRep*>(other);
}

bool RPO_VobObjectRep::operator==(const RPO_VobObjectRep& other) const {
  return m_dbid == other.m_dbid && m_vob.handle() == other.m_vob.handle();
}

std::ostream& RPO_VobObjectRep::insert(std::ostream& os) const {
  return os << "VOB object: dbid " << m_dbid << "\n";
}

void RPO_VobObjectRep::update(GCL_Status& st, const RPO_Update&, const GCL_String&) {
  st.set(GCL_STATUS_FAILURE);
}

void RPO_VobObjectRep::dump(bool) const {}

void RPO_VobObjectRep::construct_selector(GCL_Status& st, const RPO_ViewTag&,
                                          RPO_ObjSelector& out) const {
  out = m_selector;
  st.set(0);
}

void RPO_VobObjectRep::init(GCL_Status& st, const RPO_Vob& vob, const unsigned int& dbid) {
  m_vob = vob;
  m_dbid = dbid;
  st.set(0);
}

void RPO_VobObjectRep::make_null() {
  m_vob = RPO_Vob();
  m_dbid = 0;
  m_oid = RPO_ObjectId();
  m_mtype = RPO_MetaType();
}

void RPO_VobObjectRep::metatype(GCL_Status& st, RPO_MetaType& out) const {
  if (!m_mtype.is_null()) {
    out = m_mtype;
    st.set(0);
    return;
  }
  GCL_ImsgRedirect redirect(st);
  vob_mtype_t mtype = 0;
  int rc = vob_obj_get_mtype(m_vob.handle(), m_dbid, &mtype);
  st.set(rc);
  if (rc == 0) out = RPO_MetaType(mtype);
}
