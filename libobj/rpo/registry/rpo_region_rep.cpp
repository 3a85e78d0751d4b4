// RPO_RegionRep: the region entry body.
#include "rpo_region_rep.h"

#include <ostream>

#include "gcl_imsg_redirect.h"
#include "gcl_indent.h"
#include "rpo_body_equal.h"
#include "rpo_null_instance.h"
#include "rpo_registry_hash.h"
#include "rpo_region.h"
#include "rpo_rgy_entry_info.h"
#include "rpo_rgy_fields.h"

// Holds a region's name and comment and carries them between the registry and memory: read_entry()
// fills them from an entry handle, and rgy_entry_info() writes them into an entry description. The
// name alone is the identity, used by key(), hash() and operator==, so two regions that differ
// only in their comment are equal. When an entry cannot be read, the body ends up cleared and the
// status holds the failure.
RPO_RegionRep* RPO_RegionRep::m_null_instance = nullptr;

RPO_RegionRep* RPO_RegionRep::null_instance() { return rpo_null_instance(m_null_instance); }

RPO_RegionRep::RPO_RegionRep() {}

RPO_RegionRep::RPO_RegionRep(const RPO_Region& other)
    : RPO_RegistryEntryRep(other), m_name(other.name()), m_comment(other.comment()) {}

RPO_RegionRep::RPO_RegionRep(GCL_Status& st, rgy_entry_h_t_struct* const& entry)
    : RPO_RegistryEntryRep(st, entry) {
  GCL_ImsgRedirect redirect(st);
  // The base constructor has already reported into the status; the region's own fields are read
  // only if it succeeded.
  if (st.is_ok()) read_entry(st, entry);
  st.must_check();
}

RPO_RegionRep::~RPO_RegionRep() {}

bool RPO_RegionRep::is_null() const { return this == null_instance(); }

bool RPO_RegionRep::operator==(const GCL_Body* other) const {
  const RPO_RegionRep* o = rpo_other_body<RPO_RegionRep>(other);
  return o && name().compare(o->name()) == 0;
}

std::ostream& RPO_RegionRep::insert(std::ostream& os) const {
  GCL_Indent indent("Region");
  RPO_RegistryEntryRep::insert(os);
  os << indent.indent() << "Name:    " << m_name << "\n";
  os << indent.indent() << "Comment: " << m_comment << "\n";
  return os;
}

uint32_t RPO_RegionRep::hash() const { return RPO_RegistryStringHash(name()); }

long RPO_RegionRep::kind() const { return RGY_KIND_REGION; }

RPO_RegistryEntryKey RPO_RegionRep::key() const {
  return RPO_RegistryEntryKey(RGY_KEY_NAME, name());
}

GCL_Status& RPO_RegionRep::name(GCL_Status& st, GCL_String& out) const {
  return rpo_copy_out(st, m_name, out);
}
const GCL_String& RPO_RegionRep::name() const { return m_name; }

GCL_Status& RPO_RegionRep::comment(GCL_Status& st, GCL_String& out) const {
  return rpo_copy_out(st, m_comment, out);
}
const GCL_String& RPO_RegionRep::comment() const { return m_comment; }

void RPO_RegionRep::read_entry(GCL_Status& st, rgy_entry_h_t_struct* const& entry) {
  if (!rpo_entry_given(st, entry)) {
    clear();
    return;
  }
  const char* text = nullptr;
  int rc = rgy_getstring_from_entry_const(entry, RGY_KEY_NAME, &text);
  st.set(rc);
  // The name is required, so any failure here, RGY_NOT_FOUND included, clears the body.
  if (rc != 0) {
    st.must_check();
    clear();
    return;
  }
  m_name = GCL_String(text);
  rc = rgy_getstring_from_entry_const(entry, RGY_KEY_COMMENT, &text);
  st.set(rc);
  // The comment is optional: a missing one becomes empty text. The status was just set to
  // RGY_NOT_FOUND and must be put back to ok, or the caller would take a good read for a failure.
  if (rc == RGY_NOT_FOUND) {
    m_comment = GCL_String();
    st.set_ok();
  } else if (rc != 0) {
    // Any other failure also discards the name read above, so no half-filled region remains.
    clear();
    st.must_check();
  } else {
    m_comment = GCL_String(text);
  }
}

void RPO_RegionRep::rgy_entry_info(GCL_Status& st, RPO_RgyEntryInfo& info) const {
  GCL_ImsgRedirect redirect(st);
  RPO_RegistryEntryRep::rgy_entry_info(st, info);
  // The name and comment are added only on top of a base part that was written.
  if (!rpo_base_written(st, info)) return;
  rpo_set_texts(st, info, {{RGY_KEY_NAME, name().c_str()}, {RGY_KEY_COMMENT, comment().c_str()}});
}

void RPO_RegionRep::update(const RPO_RegionRep& other) {
  RPO_RegistryEntryRep::update(other);
  m_name = other.name();
  m_comment = other.comment();
}

void RPO_RegionRep::clear() {
  m_name = GCL_String();
  m_comment = GCL_String();
  // The base fields go too, so nothing of the former entry is left.
  RPO_RegistryEntryRep::clear();
}
