// RPO_RegistryEntryObjectRep: the object entry body (host, host-local path).
#include "rpo_registry_entry_object_rep.h"

#include <ostream>

#include "gcl_imsg_redirect.h"
#include "gcl_indent.h"
#include "rpo_null_instance.h"
#include "rpo_registry_entry_object.h"
#include "rpo_rgy_entry_info.h"
#include "rpo_rgy_fields.h"

// Holds the host and host-local path of an object entry on top of the base body's uuid and
// attributes, and moves them between memory and a registry record. Construction from a record runs
// the base reading first, then read_entry() for the two fields here; rgy_entry_info() writes in
// the same order, base first. A failure on either way leaves nothing half done: reading clears the
// body, writing drops the record.
RPO_RegistryEntryObjectRep* RPO_RegistryEntryObjectRep::m_null_instance = nullptr;

RPO_RegistryEntryObjectRep* RPO_RegistryEntryObjectRep::null_instance() {
  return rpo_null_instance(m_null_instance);
}

RPO_RegistryEntryObjectRep::RPO_RegistryEntryObjectRep() {}

RPO_RegistryEntryObjectRep::RPO_RegistryEntryObjectRep(const RPO_RegistryEntryObject& other)
    : RPO_RegistryEntryRep(other), m_host(other.host()), m_hpath(other.hpath()) {}

RPO_RegistryEntryObjectRep::RPO_RegistryEntryObjectRep(GCL_Status& st,
                                                       rgy_entry_h_t_struct* const& entry)
    : RPO_RegistryEntryRep(st, entry) {
  // The base constructor has run only its own read_entry(), which reads the attributes, so the
  // host and path need this second call. It is skipped when the base reading failed, which keeps
  // that failure in the status.
  if (st.is_ok()) read_entry(st, entry);
  st.must_check();
}

RPO_RegistryEntryObjectRep::~RPO_RegistryEntryObjectRep() {}

bool RPO_RegistryEntryObjectRep::is_null() const { return this == null_instance(); }

std::ostream& RPO_RegistryEntryObjectRep::insert(std::ostream& os) const {
  GCL_Indent indent("Registry Entry Object");
  RPO_RegistryEntryRep::insert(os);
  os << indent.indent() << "Host:       " << m_host.name() << "\n";
  os << indent.indent() << "Local Path: " << m_hpath << "\n";
  return os;
}

GCL_Status& RPO_RegistryEntryObjectRep::host(GCL_Status& st, RPO_Host& out) const {
  return rpo_copy_out(st, m_host, out);
}
const RPO_Host& RPO_RegistryEntryObjectRep::host() const { return m_host; }

GCL_Status& RPO_RegistryEntryObjectRep::hpath(GCL_Status& st, GCL_String& out) const {
  return rpo_copy_out(st, m_hpath, out);
}
const GCL_String& RPO_RegistryEntryObjectRep::hpath() const { return m_hpath; }

void RPO_RegistryEntryObjectRep::read_entry(GCL_Status& st, rgy_entry_h_t_struct* const& entry) {
  if (!rpo_entry_given(st, entry)) {
    clear();
    return;
  }
  const char* text = nullptr;
  // The path is looked up only when the host was found, so the one check of rc below answers for
  // both lookups.
  int rc = rgy_getstring_from_entry_const(entry, RGY_KEY_HOST, &text);
  if (rc == 0) {
    m_host = RPO_Host(st, GCL_String(text));
    rc = rgy_getstring_from_entry_const(entry, RGY_KEY_HOST_PATH, &text);
  }
  if (rc != 0) {
    st.set(rc);
    // Also drops a host already stored and the attributes the base constructor read.
    clear();
    return;
  }
  m_hpath = GCL_String(text);
}

void RPO_RegistryEntryObjectRep::rgy_entry_info(GCL_Status& st, RPO_RgyEntryInfo& info) const {
  GCL_ImsgRedirect redirect(st);
  RPO_RegistryEntryRep::rgy_entry_info(st, info);
  // When the base part failed, the record has been dropped by now and must not be written to.
  if (!rpo_base_written(st, info)) return;
  rpo_set_texts(st, info,
                {{RGY_KEY_HOST, host().name().c_str()}, {RGY_KEY_HOST_PATH, hpath().c_str()}});
}

void RPO_RegistryEntryObjectRep::update(const RPO_RegistryEntryObjectRep& other) {
  RPO_RegistryEntryRep::update(other);
  m_host = other.host();
  m_hpath = other.hpath();
}

void RPO_RegistryEntryObjectRep::clear() {
  m_host = RPO_Host();
  m_hpath = GCL_String();
  RPO_RegistryEntryRep::clear();
}
