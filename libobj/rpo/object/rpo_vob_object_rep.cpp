// RPO_VobObjectRep: identity of an object in a VOB, its binding and its
// selectors. The operations on events, locks, owner and comments are in
// rpo_vob_object_rep_ops.cpp.
#include "rpo_vob_object_rep.h"

#include <climits>
#include <cstdint>

#include "gcl_imsg_collector.h"
#include "gcl_imsg_redirect.h"
#include "rpo_body_equal.h"
#include "rpo_null_instance.h"
#include "rpo_status_codes.h"
#include "rpo_view_tag.h"
#include "strutl.h"
#include "vob_obj.h"

RPO_VobObjectRep* RPO_VobObjectRep::m_null_instance = nullptr;
RPO_ObjSelector* RPO_VobObjectRep::s_null_selector = nullptr;

RPO_VobObjectRep* RPO_VobObjectRep::null_instance() { return rpo_null_instance(m_null_instance); }

// A composition that failed leaves an empty text; that one is not kept but
// composed again in place on the next use, so that earlier references stay
// good.
const RPO_ObjSelector& RPO_VobObjectRep::null_selector() {
  if (!s_null_selector) s_null_selector = new RPO_ObjSelector();
  if (s_null_selector->string().length() == 0) {
    GCL_Status ignored;
    *s_null_selector = RPO_ObjSelector(ignored, GCL_String("0"),
                                       RPO_ObjSelector::Kind(VOB_OBJSEL_KIND_DBID).string(),
                                       GCL_String(""));
  }
  return *s_null_selector;
}

RPO_VobObjectRep::RPO_VobObjectRep() : m_dbid(0) {}

RPO_VobObjectRep::RPO_VobObjectRep(GCL_Status& st, const RPO_Vob& vob, const unsigned int& dbid)
    : m_vob(vob), m_dbid(dbid) {
  st.set_ok();
}

RPO_VobObjectRep::RPO_VobObjectRep(GCL_Status& st, const RPO_Vob& vob,
                                   const RPO_MetaType& expected, const unsigned int& dbid)
    : m_vob(vob), m_dbid(dbid) {
  if (expected.is_null()) return;  // the caller's status stands
  RPO_MetaType actual;
  metatype(st, actual);
  if (st.is_ok() && actual != expected) st.set(RPO_E_WRONG_KIND);
}

RPO_VobObjectRep::~RPO_VobObjectRep() {}

bool RPO_VobObjectRep::operator==(const GCL_Body* other) const {
  const RPO_VobObjectRep* o = rpo_other_body<RPO_VobObjectRep>(other);
  return o && *this == *o;
}

// Same dbid in the same VOB; the object id, meta-type and selector are
// caches and do not count.
bool RPO_VobObjectRep::operator==(const RPO_VobObjectRep& other) const {
  return m_dbid == other.m_dbid && m_vob == other.m_vob;
}

void RPO_VobObjectRep::init(GCL_Status& st, const RPO_Vob& vob, const unsigned int& dbid) {
  m_vob = vob;
  m_dbid = dbid;
  st.set_ok();
}

// Binds only when the VOB knows the object id: a failed conversion must not
// leave the new VOB and object id beside the old database id.
void RPO_VobObjectRep::init(GCL_Status& st, const RPO_Vob& vob, const RPO_ObjectId& oid) {
  GCL_ImsgRedirect redirect(st);
  uint32_t dbid = 0;
  int rc = vob_obj_oid_to_dbid(vob.handle(), &oid.value(), &dbid);
  st.set(rc);
  if (rc != 0) return;
  m_vob = vob;
  m_oid = oid;
  m_dbid = dbid;
}

void RPO_VobObjectRep::init(const RPO_Vob& vob, const unsigned int& dbid, const RPO_ObjectId& oid) {
  m_vob = vob;
  m_dbid = dbid;
  m_oid = oid;
}

// Works in locals and commits only at the end, so that a failure at any
// step leaves the body as it was.
void RPO_VobObjectRep::init(GCL_Status& st, const RPO_ObjSelector& selector) {
  GCL_ImsgRedirect redirect(st);
  vob_objsel_kind_t kind = selector.kind().kind();
  if (kind != VOB_OBJSEL_KIND_OID && kind != VOB_OBJSEL_KIND_DBID) {
    st.set(RPO_E_WRONG_KIND);
    return;
  }
  RPO_ObjSelector context(st, selector.context());
  if (!st.is_ok()) return;
  RPO_Vob vob(st, context);
  if (!st.is_ok()) return;
  RPO_ObjectId oid;
  uint32_t dbid = 0;
  if (kind == VOB_OBJSEL_KIND_OID) {
    RPO_ObjectId parsed(st, selector.object_specifier());
    if (!st.is_ok()) return;
    int rc = vob_obj_oid_to_dbid(vob.handle(), &parsed.value(), &dbid);
    if (rc != 0) {
      st.set(rc);
      return;
    }
    oid = parsed;
  } else {
    long value = 0;
    if (strutl_strtol(selector.object_specifier().c_str(), 0, &value) != 0 || value < 0 ||
        static_cast<unsigned long>(value) > UINT32_MAX) {
      st.set(RPO_E_FAILED);
      return;
    }
    dbid = uint32_t(value);
  }
  int exists = 0;
  int rc = vob_obj_exists(vob.handle(), dbid, &exists);
  if (rc != 0) {
    st.set(rc);
    return;
  }
  // A dbid that names nothing must not bind.
  if (!exists) {
    st.set(RPO_E_NOT_FOUND);
    return;
  }
  m_vob = vob;
  m_oid = oid;
  m_dbid = dbid;
  m_selector = selector;
}

RPO_VobObjectRep* RPO_VobObjectRep::construct(GCL_Status& st, const RPO_ObjSelector& selector) {
  GCL_ImsgRedirect redirect(st);
  vob_vob_h_t_struct* handle = nullptr;
  uint32_t dbid = 0;
  vob_mtype_t mtype = 0;
  int rc = vob_resolve_general(selector.string().c_str(), selector.kind().kind(), 0, 0, &handle,
                               &dbid, 0, &mtype, 0, 0, 0);
  if (rc != 0) {
    st.set(rc);
    return null_instance();
  }
  RPO_Vob vob(st, handle);
  if (!st.is_ok()) return null_instance();
  auto* rep = new RPO_VobObjectRep(st, vob, dbid);
  rep->m_selector = selector;
  rep->m_mtype = RPO_MetaType(mtype);
  return rep;
}

void RPO_VobObjectRep::make_null() {
  m_vob = RPO_Vob();
  m_dbid = 0;
  m_oid = RPO_ObjectId();
  m_mtype = RPO_MetaType();
}

const RPO_ObjectId& RPO_VobObjectRep::oid() const {
  if (!m_oid.is_null()) return m_oid;
  GCL_Status local;
  GCL_ImsgRedirect redirect(local);
  tbs_oid_s oid;
  if (vob_obj_get_oid(m_vob.handle(), m_dbid, &oid) == 0) m_oid = RPO_ObjectId(oid);
  return m_oid;
}

void RPO_VobObjectRep::metatype(GCL_Status& st, RPO_MetaType& out) const {
  if (!m_mtype.is_null()) {
    out = m_mtype;
    st.set_ok();
    return;
  }
  GCL_ImsgRedirect redirect(st);
  vob_mtype_t mtype = 0;
  int rc = vob_obj_get_mtype(m_vob.handle(), m_dbid, &mtype);
  st.set(rc);
  if (rc == 0) out = RPO_MetaType(mtype);
}

void RPO_VobObjectRep::selector(GCL_Status& st, const RPO_ViewTag& view,
                                RPO_ObjSelector& out) const {
  if (is_null()) {
    st.set_ok();
    out = null_selector();
    return;
  }
  if (!m_selector.is_null()) {
    out = m_selector;
    st.set_ok();
    return;
  }
  construct_selector(st, view, out);
  if (st.is_ok()) m_selector = out;
}

const RPO_ObjSelector& RPO_VobObjectRep::selector() const {
  GCL_Status local;
  RPO_ViewTag view;
  {
    GCL_ImsgCollector collector;
    RPO_ViewTag::current_view_tag(local, view);
    if (!local.is_ok()) view = RPO_ViewTag();
    collector.clear_messages();
  }
  RPO_ObjSelector ignored;
  selector(local, view, ignored);
  return m_selector;
}

GCL_String RPO_VobObjectRep::view_context() const {
  return RPO_ViewTag::objsel_view_context(m_selector);
}

void RPO_VobObjectRep::construct_selector(GCL_Status& st, const RPO_ViewTag&,
                                          RPO_ObjSelector& out) const {
  GCL_String specifier(strutl_u32tostr(m_dbid, 10, -1));
  out = RPO_ObjSelector(st, specifier, RPO_ObjSelector::Kind(VOB_OBJSEL_KIND_DBID).string(),
                        m_vob.selector().string());
}

void RPO_VobObjectRep::dump(bool verbose) const {
  vob_obj_dump(m_vob.handle(), m_dbid, verbose ? 1 : 0);
}
