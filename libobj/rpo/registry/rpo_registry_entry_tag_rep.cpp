// RPO_RegistryEntryTagRep: the tag entry body (name, host, global path,
// comment, region).
#include "rpo_registry_entry_tag_rep.h"

#include <cstring>
#include <ostream>

#include "gcl_imsg_redirect.h"
#include "gcl_indent.h"
#include "rpo_body_equal.h"
#include "rpo_null_instance.h"
#include "rpo_registry_entry_tag.h"
#include "rpo_rgy_entry_info.h"
#include "rpo_rgy_fields.h"

// Holds what a tag entry adds to the base body, and moves it between memory and a registry record.
// Construction from a record lets the base read the attributes, then read_entry() fetches the tag
// fields one by one; rgy_entry_info() writes the base part and then the same fields. An empty
// global path is stored in the record as a marker text and turned back into an empty string on
// reading. A lookup that fails clears the whole body, the base part included.
RPO_RegistryEntryTagRep* RPO_RegistryEntryTagRep::m_null_instance = nullptr;
// Both directions must use this same text: rgy_entry_info() writes it for an empty path and
// read_entry() compares against it.
const char* const RPO_RegistryEntryTagRep::NO_GPATH = "<no-gpath>";

RPO_RegistryEntryTagRep* RPO_RegistryEntryTagRep::null_instance() {
  return rpo_null_instance(m_null_instance);
}

RPO_RegistryEntryTagRep::RPO_RegistryEntryTagRep() {}

RPO_RegistryEntryTagRep::RPO_RegistryEntryTagRep(const RPO_RegistryEntryTag& other)
    : RPO_RegistryEntryRep(other),
      m_name(other.name()),
      m_host(other.host()),
      m_gpath(other.gpath()),
      m_comment(other.comment()),
      m_region_name(other.region_name()) {}

RPO_RegistryEntryTagRep::RPO_RegistryEntryTagRep(GCL_Status& st, rgy_entry_h_t_struct* const& entry)
    : RPO_RegistryEntryRep(st, entry) {
  // The base constructor cannot reach this class's read_entry(), so the tag fields are read here,
  // and only when the attributes were read without error.
  if (st.is_ok()) read_entry(st, entry);
  st.must_check();
}

RPO_RegistryEntryTagRep::~RPO_RegistryEntryTagRep() {}

bool RPO_RegistryEntryTagRep::is_null() const { return this == null_instance(); }

// Stricter than the base, which compares uuids only: name and region must match too. Since equal
// tags have equal uuids, the base hash() still agrees with this.
bool RPO_RegistryEntryTagRep::operator==(const RPO_RegistryEntryTagRep& other) const {
  return name().compare(other.name()) == 0 && region_name().compare(other.region_name()) == 0 &&
         uuid() == other.uuid();
}

bool RPO_RegistryEntryTagRep::operator==(const GCL_Body* other) const {
  const RPO_RegistryEntryTagRep* o = rpo_other_body<RPO_RegistryEntryTagRep>(other);
  // The null check must come first, as rpo_other_body() may give no tag body to compare with.
  return o && *this == *o;
}

std::ostream& RPO_RegistryEntryTagRep::insert(std::ostream& os) const {
  GCL_Indent indent("Registry Entry Tag");
  RPO_RegistryEntryRep::insert(os);
  os << indent.indent() << "Tag Name:    " << m_name << "\n";
  os << indent.indent() << "Host:        " << m_host.name() << "\n";
  os << indent.indent() << "Global Path: " << m_gpath << "\n";
  os << indent.indent() << "Region:      " << m_region_name << "\n";
  os << indent.indent() << "Comment:     " << m_comment << "\n";
  return os;
}

GCL_Status& RPO_RegistryEntryTagRep::name(GCL_Status& st, GCL_String& out) const {
  return rpo_copy_out(st, m_name, out);
}
const GCL_String& RPO_RegistryEntryTagRep::name() const { return m_name; }

GCL_Status& RPO_RegistryEntryTagRep::host(GCL_Status& st, RPO_Host& out) const {
  return rpo_copy_out(st, m_host, out);
}
const RPO_Host& RPO_RegistryEntryTagRep::host() const { return m_host; }

GCL_Status& RPO_RegistryEntryTagRep::gpath(GCL_Status& st, GCL_String& out) const {
  return rpo_copy_out(st, m_gpath, out);
}
const GCL_String& RPO_RegistryEntryTagRep::gpath() const { return m_gpath; }

GCL_Status& RPO_RegistryEntryTagRep::comment(GCL_Status& st, GCL_String& out) const {
  return rpo_copy_out(st, m_comment, out);
}
const GCL_String& RPO_RegistryEntryTagRep::comment() const { return m_comment; }

GCL_Status& RPO_RegistryEntryTagRep::region_name(GCL_Status& st, GCL_String& out) const {
  return rpo_copy_out(st, m_region_name, out);
}
const GCL_String& RPO_RegistryEntryTagRep::region_name() const { return m_region_name; }

void RPO_RegistryEntryTagRep::read_entry(GCL_Status& st, rgy_entry_h_t_struct* const& entry) {
  const char* text = nullptr;
  // Shared way out for a failed lookup: the code goes into the status and every field read so far
  // is dropped, so a missing region, read last, also costs the name, host and path.
  auto failed = [&](int rc) {
    st.set(rc);
    clear();
  };
  if (!rpo_entry_given(st, entry)) {
    clear();
    return;
  }
  int rc = rgy_getstring_from_entry_const(entry, RGY_KEY_NAME, &text);
  if (rc != 0) return failed(rc);
  // The same text pointer serves every lookup, so each value is stored before the next call
  // overwrites it.
  m_name = GCL_String(text);
  rc = rgy_getstring_from_entry_const(entry, RGY_KEY_HOST, &text);
  if (rc != 0) return failed(rc);
  m_host = RPO_Host(st, GCL_String(text));
  rc = rgy_getstring_from_entry_const(entry, RGY_KEY_GLOBAL_PATH, &text);
  if (rc != 0) return failed(rc);
  // A record holding "<no-gpath>" gives an empty path; any other text is kept as it stands.
  m_gpath = std::strcmp(text, NO_GPATH) == 0 ? GCL_String() : GCL_String(text);
  rc = rgy_getstring_from_entry_const(entry, RGY_KEY_COMMENT, &text);
  // The comment is the one optional field: its absence gives an empty comment and reading goes on
  // to the region, while any other error fails the whole reading.
  if (rc == RGY_NOT_FOUND)
    m_comment = GCL_String();
  else if (rc != 0)
    return failed(rc);
  else
    m_comment = GCL_String(text);
  rc = rgy_getstring_from_entry_const(entry, RGY_KEY_REGION, &text);
  if (rc != 0) return failed(rc);
  m_region_name = GCL_String(text);
}

void RPO_RegistryEntryTagRep::rgy_entry_info(GCL_Status& st, RPO_RgyEntryInfo& info) const {
  GCL_ImsgRedirect redirect(st);
  RPO_RegistryEntryRep::rgy_entry_info(st, info);
  // Stops when the base part failed, since the record has then been cleared and there is nothing
  // to write the tag fields into.
  if (!rpo_base_written(st, info)) return;
  // Fields go in as listed, and the first one answered with RGY_E_FIELD drops the record. An empty
  // comment is written as an empty text, not left out, whereas an empty path becomes NO_GPATH.
  rpo_set_texts(st, info,
                {{RGY_KEY_NAME, name().c_str()},
                 {RGY_KEY_HOST, host().name().c_str()},
                 {RGY_KEY_GLOBAL_PATH, gpath().length() == 0 ? NO_GPATH : gpath().c_str()},
                 {RGY_KEY_COMMENT, comment().c_str()},
                 {RGY_KEY_REGION, region_name().c_str()}});
}

void RPO_RegistryEntryTagRep::update(const RPO_RegistryEntryTagRep& other) {
  // Must stay first: if copying the attributes fails there, the tag fields below are still
  // unchanged.
  RPO_RegistryEntryRep::update(other);
  m_name = other.name();
  m_host = other.host();
  m_gpath = other.gpath();
  m_comment = other.comment();
  m_region_name = other.region_name();
}

void RPO_RegistryEntryTagRep::clear() {
  m_name = GCL_String();
  m_host = RPO_Host();
  m_gpath = GCL_String();
  m_comment = GCL_String();
  m_region_name = GCL_String();
  // The base part goes too, so uuid and attributes do not outlive the tag they belonged to.
  RPO_RegistryEntryRep::clear();
}
