// RPO_HostRep: a host and what the location broker knows of it.
#include "rpo_host_rep.h"

#include <cstring>

#include "gcl_imsg_redirect.h"
#include "rpo_body_equal.h"
#include "rpo_null_instance.h"
#include "rpo_rgy_fields.h"
#include "rpo_status_codes.h"
#include "strutl.h"
#include "sysutl.h"

namespace {
// Keeps a host's name and obtains the rest of its description on first demand. The getters from
// product() to no_servers() go through fetched(), which queries brkd_hostinfo, stores the answer
// in the members and sets m_fetched; later calls answer from the members until update() drops that
// flag. A failed fetch leaves the flag off, so the next getter asks again. The platform tests
// without a status only read m_osname and do not fetch, so they tell something only after a
// successful fetch.
const char kUnknownHost[] = "UnknownHost";

// A field missing from the record is a null pointer and becomes an empty string.
GCL_String text_of(const char* field) { return field ? GCL_String(field) : GCL_String(); }
}  // namespace

RPO_HostRep* RPO_HostRep::m_null_instance = nullptr;

RPO_HostRep* RPO_HostRep::null_instance() { return rpo_null_instance(m_null_instance); }

RPO_HostRep::RPO_HostRep() : m_registry_last_contact(0), m_fetched(false), m_no_servers(false) {}

RPO_HostRep::RPO_HostRep(const GCL_String& name)
    : m_name(name), m_registry_last_contact(0), m_fetched(false), m_no_servers(false) {}

// Reports ok without any lookup; a name the broker cannot answer for shows up only at the first
// fetch.
RPO_HostRep::RPO_HostRep(GCL_Status& st, const GCL_String& name) : RPO_HostRep(name) {
  st.set_ok();
}

RPO_HostRep::RPO_HostRep(GCL_Status& st) : RPO_HostRep() {
  const char* mine = sysutl_myhostname();
  // A null result and the placeholder name both count as failure, and the body's name then stays
  // empty.
  if (!mine || std::strcmp(mine, kUnknownHost) == 0) {
    st.set(RPO_E_FAILED);
    return;
  }
  m_name = GCL_String(mine);
  st.set_ok();
}

RPO_HostRep::RPO_HostRep(GCL_Status& st, const clnt_entry_s& entry) : RPO_HostRep() {
  m_registry_last_contact = long(entry.registry_last_contact);
  // A record without a host name fails here: m_fetched stays false and the name empty, although
  // the contact time is already set. On success the getters need no query.
  init_from_hostinfo(st, entry.hostinfo);
  if (st.is_ok()) m_fetched = true;
}

RPO_HostRep::~RPO_HostRep() {}

bool RPO_HostRep::is_null() const { return this == null_instance(); }

bool RPO_HostRep::operator==(const GCL_Body* other) const {
  const RPO_HostRep* o = rpo_other_body<RPO_HostRep>(other);
  return o && strutl_stricoll(m_name.c_str(), o->name().c_str()) == 0;
}

uint32_t RPO_HostRep::hash() const { return m_name.length() == 0 ? 0 : m_name.hash(); }

GCL_Status& RPO_HostRep::name(GCL_Status& st, GCL_String& out) const {
  return rpo_copy_out(st, m_name, out);
}

GCL_Status& RPO_HostRep::registry_last_contact(GCL_Status& st, long& out) const {
  return rpo_copy_out(st, m_registry_last_contact, out);
}

void RPO_HostRep::init_from_hostinfo(GCL_Status& st, const clnt_hostinfo_s& record) {
  const char* host = record.field[CLNT_HOSTINFO_HOST];
  // Tested before any description field is touched, so a refused record changes nothing.
  if (!host || !*host) {
    st.set(RPO_E_FAILED);
    return;
  }
  st.set_ok();
  init_from_hostinfo(record);
}

void RPO_HostRep::init_from_hostinfo(const clnt_hostinfo_s& record) {
  // A name the body already has is kept, even if the record spells the host differently; hash()
  // and operator== rest on it, and a fetch should not change them.
  if (m_name.length() == 0) m_name = text_of(record.field[CLNT_HOSTINFO_HOST]);
  m_product = text_of(record.field[CLNT_HOSTINFO_PRODUCT]);
  m_version = text_of(record.field[CLNT_HOSTINFO_VERSION]);
  m_osname = text_of(record.field[CLNT_HOSTINFO_OSNAME]);
  m_osversion = text_of(record.field[CLNT_HOSTINFO_OSVERSION]);
  m_machine = text_of(record.field[CLNT_HOSTINFO_MACHINE]);
  m_registry_host = text_of(record.field[CLNT_HOSTINFO_REGISTRY_HOST]);
  m_region = text_of(record.field[CLNT_HOSTINFO_REGION]);
  m_other = text_of(record.field[CLNT_HOSTINFO_OTHER]);
  brkd_hostinfo_opts_s options{};
  // The parsed options are freed only after a successful parse. Options that do not parse leave
  // m_no_servers false.
  if (brkd_hostinfo_parse_opts(&record, &options) == 0) {
    m_no_servers = options.no_servers != 0;
    brkd_hostinfo_free_opts(&options);
  } else {
    m_no_servers = false;
  }
}

void RPO_HostRep::init_from_hostinfo(GCL_Status& st) {
  GCL_ImsgRedirect redirect(st);
  clnt_hostinfo_s record{};
  int rc = brkd_hostinfo(m_name.c_str(), &record);
  if (rc != 0) {
    st.set(rc);
    return;
  }
  st.set_ok();
  // The overload without a status accepts a reply that lacks a host name, because the query was
  // made with the name already in m_name.
  init_from_hostinfo(record);
  brkd_hostinfo_free(record);
}

// Keeps the name, which the next query needs. m_no_servers also keeps its value, but no_servers()
// does not show it, since it tests fetched() first.
void RPO_HostRep::clear() {
  m_registry_last_contact = 0;
  m_fetched = false;
  m_product = m_version = m_osname = m_osversion = GCL_String();
  m_machine = m_registry_host = m_region = m_other = GCL_String();
}

bool RPO_HostRep::fetched(GCL_Status& st) {
  if (m_fetched) {
    st.set_ok();
    return true;
  }
  init_from_hostinfo(st);
  if (!st.is_ok()) {
    // After a failed update() this drops the earlier description too, along with the last contact
    // time, so no outdated values are given out.
    clear();
    return false;
  }
  m_fetched = true;
  return true;
}

void RPO_HostRep::update(GCL_Status& st) {
  // With the flag still set, fetched() would return at once and make no query.
  m_fetched = false;
  fetched(st);
}

// The field parameter must stay a reference to the member: fetched() may fill that member during
// this call, and a copy passed in would hold the text from before the fetch. On failure out keeps
// the caller's value.
void RPO_HostRep::give(GCL_Status& st, const GCL_String& field, GCL_String& out) {
  if (fetched(st)) out = field;
}

void RPO_HostRep::product(GCL_Status& st, GCL_String& out) { give(st, m_product, out); }
void RPO_HostRep::version(GCL_Status& st, GCL_String& out) { give(st, m_version, out); }
void RPO_HostRep::osname(GCL_Status& st, GCL_String& out) { give(st, m_osname, out); }
void RPO_HostRep::osversion(GCL_Status& st, GCL_String& out) { give(st, m_osversion, out); }
void RPO_HostRep::machine(GCL_Status& st, GCL_String& out) { give(st, m_machine, out); }
void RPO_HostRep::registry_host(GCL_Status& st, GCL_String& out) { give(st, m_registry_host, out); }
void RPO_HostRep::region(GCL_Status& st, GCL_String& out) { give(st, m_region, out); }
void RPO_HostRep::other(GCL_Status& st, GCL_String& out) { give(st, m_other, out); }

// False can also mean that the fetch failed; only the status tells the two apart.
bool RPO_HostRep::no_servers(GCL_Status& st) { return fetched(st) && m_no_servers; }

bool RPO_HostRep::is_Win32s() const { return m_osname.compare(GCL_String("Windows/Win32s")) == 0; }
bool RPO_HostRep::is_WinNT() const { return m_osname.compare(GCL_String("Windows NT")) == 0; }
bool RPO_HostRep::is_Win9x() const {
  size_t position = 0;
  return strutl_find_str(m_osname.c_str(), 0, "Windows 9", &position) == 1;
}
// Win32s is a family of its own here: is_Win32() is false for it.
bool RPO_HostRep::is_Win32() const { return is_WinNT() || is_Win9x(); }
// Decided by exclusion: "Windows NT" gives false, while an empty m_osname, as before the first
// fetch, gives true.
bool RPO_HostRep::is_Unix() const { return !is_Win32() && !is_Win32s(); }

// This and the tests below fetch first, then apply the plain test; on failure out is left as it
// was.
void RPO_HostRep::is_WinNT(GCL_Status& st, bool& out) {
  if (fetched(st)) out = is_WinNT();
}
void RPO_HostRep::is_Win9x(GCL_Status& st, bool& out) {
  if (fetched(st)) out = is_Win9x();
}
void RPO_HostRep::is_Win32(GCL_Status& st, bool& out) {
  if (fetched(st)) out = is_Win32();
}
void RPO_HostRep::is_Win32s(GCL_Status& st, bool& out) {
  if (fetched(st)) out = is_Win32s();
}
void RPO_HostRep::is_Unix(GCL_Status& st, bool& out) {
  if (fetched(st)) out = is_Unix();
}
