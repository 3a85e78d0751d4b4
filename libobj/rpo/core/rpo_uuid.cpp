// RPO_Uuid: value semantics over the tbs_ identifier calls.
#include "rpo_uuid.h"

#include <ostream>

#include "gcl_imsg_redirect.h"
#include "rpo_status_codes.h"

namespace {
const char kBadUuidText[] = "String does not represent a valid UUID.";
}  // namespace

RPO_Uuid::RPO_Uuid() : m_id(TBS_UUID_NULL) {}

RPO_Uuid::RPO_Uuid(const tbs_uuid_s& id) : m_id(id) {}

// The ID argument is unnamed and only selects this overload, which generates a fresh identifier.
// There is no status here, so a failed generation shows only as a null value.
RPO_Uuid::RPO_Uuid(ID) : m_id(TBS_UUID_NULL) {
  if (tbs_uuid_gen(&m_id) != 0) m_id = TBS_UUID_NULL;
}

RPO_Uuid::RPO_Uuid(GCL_Status& st, const GCL_String& text) : m_id(TBS_UUID_NULL) {
  GCL_ImsgRedirect redirect(st);
  // The dstr form is tried only when the first parser refuses the text; one success is enough.
  if (tbs_str_to_uuid(text.c_str(), &m_id) == 0 || tbs_dstr_to_uuid(text.c_str(), &m_id) == 0) {
    st.set_ok();
    return;
  }
  // Neither form: the value stays null whatever the parsers left.
  m_id = TBS_UUID_NULL;
  st.set(RPO_E_FAILED);
  st.add_message(GCL_String(kBadUuidText));
}

void RPO_Uuid::new_value(GCL_Status& st) {
  GCL_ImsgRedirect redirect(st);
  int rc = tbs_uuid_gen(&m_id);
  // On failure the previous identifier is lost too: the object becomes null, and st carries the
  // generator's code.
  if (rc != 0) m_id = TBS_UUID_NULL;
  st.set(rc);
}

GCL_String RPO_Uuid::str() const {
  char buffer[TBS_UUID_STR_MAX];
  return GCL_String(tbs_uuid_to_str(&m_id, buffer));
}

GCL_String RPO_Uuid::dstr() const {
  char buffer[TBS_UUID_DSTR_MAX];
  return GCL_String(tbs_uuid_to_dstr(&m_id, buffer));
}

std::ostream& operator<<(std::ostream& os, const RPO_Uuid& id) { return os << id.str(); }
