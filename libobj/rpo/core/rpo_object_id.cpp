// RPO_ObjectId: value semantics over the tbs_ object-id calls.
#include "rpo_object_id.h"

#include <cstring>

#include "gcl_imsg_redirect.h"
#include "rpo_status_codes.h"

namespace {
// Holds an object id by value and leaves parsing, order, hash and text forms to the tbs_ calls. An
// id and a uuid share one layout, so conversion either way, and storing a freshly generated uuid,
// is a plain byte copy.
const char kBadObjectIdText[] = "String does not represent a valid object ID.";
}  // namespace

RPO_ObjectId::RPO_ObjectId() : m_id(TBS_OID_NULL) {}

RPO_ObjectId::RPO_ObjectId(const tbs_oid_s& id) : m_id(id) {}

RPO_ObjectId::RPO_ObjectId(const RPO_Uuid& id) {
  static_assert(sizeof m_id == sizeof id.value(), "one layout");
  std::memcpy(&m_id, &id.value(), sizeof m_id);
}

RPO_ObjectId::RPO_ObjectId(GCL_Status& st, const GCL_String& text) : m_id(TBS_OID_NULL) {
  GCL_ImsgRedirect redirect(st);
  // The second text form is tried only when the first is refused.
  if (tbs_str_to_oid(text.c_str(), &m_id) == 0 || tbs_dstr_to_oid(text.c_str(), &m_id) == 0) {
    st.set_ok();
    return;
  }
  // Clears whatever a refused parse may have written, so a failure always leaves a null id.
  m_id = TBS_OID_NULL;
  st.set(RPO_E_FAILED);
  st.add_message(GCL_String(kBadObjectIdText));
}

RPO_Uuid RPO_ObjectId::uuid() const {
  tbs_uuid_s id;
  // Relies on the size check in the constructor from RPO_Uuid.
  std::memcpy(&id, &m_id, sizeof id);
  return RPO_Uuid(id);
}

void RPO_ObjectId::new_value(GCL_Status& st) {
  // Only a null id can be filled; an existing value stays, and the status is RPO_E_HAS_VALUE.
  if (!is_null()) {
    st.set(RPO_E_HAS_VALUE);
    return;
  }
  GCL_ImsgRedirect redirect(st);
  tbs_uuid_s fresh = TBS_UUID_NULL;
  int rc = tbs_uuid_gen(&fresh);
  // A failed generation leaves the value as it was.
  if (rc == 0) std::memcpy(&m_id, &fresh, sizeof m_id);
  st.set(rc);
}

bool RPO_ObjectId::is_null() const { return tbs_oid_eq(&m_id, &TBS_OID_NULL) != 0; }

bool RPO_ObjectId::operator==(const RPO_ObjectId& other) const {
  return tbs_oid_eq(&m_id, &other.m_id) != 0;
}

bool RPO_ObjectId::operator<(const RPO_ObjectId& other) const {
  return tbs_oid_cmp(&m_id, &other.m_id) < 0;
}

GCL_String RPO_ObjectId::str() const {
  char buffer[TBS_UUID_STR_MAX];
  return GCL_String(tbs_oid_to_str(&m_id, buffer));
}

GCL_String RPO_ObjectId::dstr() const {
  char buffer[TBS_UUID_DSTR_MAX];
  return GCL_String(tbs_oid_to_dstr(&m_id, buffer));
}

uint32_t RPO_ObjectId::hash() const { return tbs_oid_to_hash32(&m_id); }
