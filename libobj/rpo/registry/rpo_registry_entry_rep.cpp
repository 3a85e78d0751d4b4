// RPO_RegistryEntryRep: the registry entry body base (uuid and attributes).
#include "rpo_registry_entry_rep.h"

#include <ostream>

#include "gcl_imsg_redirect.h"
#include "gcl_indent.h"
#include "rpo_body_equal.h"
#include "rpo_null_instance.h"
#include "rpo_registry_entry.h"
#include "rpo_rgy_entry_info.h"
#include "rpo_rgy_fields.h"

// Base of the registry entry bodies: it holds the uuid and the attribute list, and gives the kind,
// key, hash and equality that an entry has by default. In a registry record the attributes are one
// delimited text, which read_entry() splits and rgy_entry_info() joins again. The uuid is neither
// read nor written here. Subclasses call the base reading, writing, update and clear around their
// own fields.
RPO_RegistryEntryRep* RPO_RegistryEntryRep::m_null_instance = nullptr;
const GCL_String RPO_RegistryEntryRep::m_attr_list_delim(",");

RPO_RegistryEntryRep* RPO_RegistryEntryRep::null_instance() {
  return rpo_null_instance(m_null_instance);
}

RPO_RegistryEntryRep::RPO_RegistryEntryRep() : m_attributes(32) {}

RPO_RegistryEntryRep::RPO_RegistryEntryRep(const RPO_RegistryEntry& other)
    : m_uuid(other.uuid()), m_attributes(other.attributes()) {}

RPO_RegistryEntryRep::RPO_RegistryEntryRep(GCL_Status& st, rgy_entry_h_t_struct* const& entry)
    : m_attributes(32) {
  read_entry(st, entry);
}

RPO_RegistryEntryRep::~RPO_RegistryEntryRep() {}

// Null is a matter of identity, not content: a body whose fields are all empty is still not null
// unless it is the shared instance.
bool RPO_RegistryEntryRep::is_null() const { return this == null_instance(); }

bool RPO_RegistryEntryRep::operator==(const GCL_Body* other) const {
  const RPO_RegistryEntryRep* o = rpo_other_body<RPO_RegistryEntryRep>(other);
  // The uuid alone decides; entries with different attributes but the same uuid are equal.
  return o && uuid() == o->uuid();
}

std::ostream& RPO_RegistryEntryRep::insert(std::ostream& os) const {
  GCL_Indent indent("Registry Entry");
  GCL_Body::insert(os);
  os << indent.indent() << "UUID: " << m_uuid << "\n";
  return os;
}

GCL_Status& RPO_RegistryEntryRep::uuid(GCL_Status& st, RPO_Uuid& out) const {
  return rpo_copy_out(st, m_uuid, out);
}

const RPO_Uuid& RPO_RegistryEntryRep::uuid() const { return m_uuid; }

GCL_Status& RPO_RegistryEntryRep::attributes(GCL_Status& st, GCL_StringList& out) const {
  return rpo_copy_out(st, m_attributes, out);
}

const GCL_StringList& RPO_RegistryEntryRep::attributes() const { return m_attributes; }

// Taken from the uuid alone, in step with operator==, so that equal bodies hash alike.
uint32_t RPO_RegistryEntryRep::hash() const { return uuid().hash(); }

long RPO_RegistryEntryRep::kind() const { return RGY_KIND_NONE; }

RPO_RegistryEntryKey RPO_RegistryEntryRep::key() const { return RPO_RegistryEntryKey(); }

// Appends to out without clearing it. For "a,bc" the delimiter is found at 1, so "a" is appended
// and start becomes 2; no other is found, and the rest, "bc", is appended last. A text with no
// delimiter, even an empty one, gives one element.
void RPO_RegistryEntryRep::split_attributes(const GCL_String& text, GCL_StringList& out) {
  unsigned start = 0;
  for (;;) {
    unsigned at = text.find(m_attr_list_delim, start);
    if (at == GCL_String::npos || at >= text.length()) {
      out.Append(text.substr(start));
      return;
    }
    out.Append(text.substr(start, at - start));
    start = at + m_attr_list_delim.length();
  }
}

// The reverse of split_attributes(): the delimiter goes before each element but the first. An
// empty list gives an empty text.
GCL_String RPO_RegistryEntryRep::join_attributes(const GCL_StringList& list) {
  GCL_String joined;
  for (unsigned i = 0; i < list.Length(); ++i) {
    if (i > 0) joined.append(m_attr_list_delim);
    joined.append(list[i]);
  }
  return joined;
}

void RPO_RegistryEntryRep::read_entry(GCL_Status& st, rgy_entry_h_t_struct* const& entry) {
  // Cleared first because split_attributes() appends: a second reading would otherwise add to the
  // old list.
  m_attributes.Clear();
  if (!rpo_entry_given(st, entry)) return;
  const char* text = nullptr;
  int rc = rgy_getstring_from_entry_const(entry, RGY_KEY_ATTRIBUTES, &text);
  // A record without the field is a valid entry with no attributes, which is how rgy_entry_info()
  // leaves one whose joined text is empty.
  if (rc == RGY_NOT_FOUND) {
    st.set_ok();
    return;
  }
  if (rc != 0) {
    st.set(rc);
    return;
  }
  split_attributes(GCL_String(text), m_attributes);
  st.set_ok();
}

void RPO_RegistryEntryRep::rgy_entry_info(GCL_Status& st, RPO_RgyEntryInfo& info) const {
  GCL_ImsgRedirect redirect(st);
  GCL_String joined = join_attributes(attributes());
  if (joined.length() == 0) {
    st.set_ok();
    return;
  }
  // Set before the write, because rpo_set_texts() touches the status only when it fails.
  st.set_ok();
  rpo_set_texts(st, info, {{RGY_KEY_ATTRIBUTES, joined.c_str()}});
}

void RPO_RegistryEntryRep::set_attributes(const GCL_StringList& list) {
  if (&list == &m_attributes) return;
  m_attributes = list;
}

// The attributes first, the one part whose copy can fail: a failure leaves
// the body as it was (and the subclasses' updates, which copy theirs after
// this, too).
void RPO_RegistryEntryRep::update(const RPO_RegistryEntryRep& other) {
  set_attributes(other.attributes());
  m_uuid = other.uuid();
}

void RPO_RegistryEntryRep::clear() {
  m_uuid = RPO_Uuid();
  m_attributes.Clear();
}
