// RPO_RgyFactory: listing, finding and adding registry entries of one kind.
#include "rpo_rgy_factory.h"

#include <map>
#include <string>
#include <vector>

#include "gcl_imsg_redirect.h"
#include "rpo_rgy_cursor.h"
#include "rpo_rgy_entry_array.h"
#include "rpo_rgy_entry_info.h"
#include "rpo_status_codes.h"
#include "rpo_uuid.h"

// The entries a fill or a lookup met but could not read or cache, by the
// text of their key field, each with the failure it is answered with; and
// how many had no key text to keep them under, with the last one's failure.
// A name kept here is answered with its failure, never from a half-read
// record, and never costs the good names a listing.
struct RPO_RgyUnreadable {
  struct Kept {
    RPO_RegistryEntry entry;
    int code;
  };
  std::map<std::string, Kept> by_key;
  long nameless = 0;
  int nameless_code = 0;
};

RPO_RgyFactory::RPO_RgyFactory(long kind, rgy_key_t key)
    : m_rebuild_cache(true), m_kind(kind), m_key(key), m_unreadable(nullptr) {}

RPO_RgyFactory::RPO_RgyFactory(const RPO_RgyFactory& other)
    : RPO_RgyFactory(other.m_kind, other.m_key) {}

// The unreadable entries are copied before anything changes: a failure
// leaves the factory as it was.
RPO_RgyFactory& RPO_RgyFactory::operator=(const RPO_RgyFactory& other) {
  if (this == &other) return *this;
  RPO_RgyUnreadable* copy =
      other.m_unreadable ? new RPO_RgyUnreadable(*other.m_unreadable) : nullptr;
  delete m_unreadable;
  m_unreadable = copy;
  m_rebuild_cache = other.m_rebuild_cache;
  m_kind = other.m_kind;
  m_key = other.m_key;
  return *this;
}

RPO_RgyFactory::~RPO_RgyFactory() { delete m_unreadable; }

const char* RPO_RgyFactory::region_name() const { return nullptr; }

const RPO_RegistryEntry* RPO_RgyFactory::unreadable(const GCL_String& key_text, int& code) const {
  if (!m_unreadable) return nullptr;
  auto kept = m_unreadable->by_key.find(key_text.c_str());
  if (kept == m_unreadable->by_key.end()) return nullptr;
  code = kept->second.code;
  return &kept->second.entry;
}

void RPO_RgyFactory::keep_unreadable(const GCL_String& key_text, const RPO_RegistryEntry& entry,
                                     int code) {
  if (!m_unreadable) m_unreadable = new RPO_RgyUnreadable;
  if (key_text.length() == 0) {
    ++m_unreadable->nameless;
    m_unreadable->nameless_code = code;
    return;
  }
  RPO_RgyUnreadable::Kept& kept = m_unreadable->by_key[key_text.c_str()];
  kept.entry = entry;
  kept.code = code;
}

// The key field is read from the record itself: a failed reading may have
// cleared the body, or stopped before its key (an object's uuid comes last).
// A uuid key held as a text (the reason the reading failed, perhaps) is
// kept under that text, which the registry's search by string matches.
void RPO_RgyFactory::keep_unreadable(rgy_entry_h_t_struct* record, const RPO_RegistryEntry& entry,
                                     int code) {
  GCL_String text;
  tbs_uuid_s raw;
  if (m_key == RGY_KEY_REPLICA_UUID && rgy_getuuid_from_entry_fast(record, m_key, &raw) == 0) {
    text = RPO_Uuid(raw).str();
  } else {
    const char* field = nullptr;
    if (rgy_getstring_from_entry_const(record, m_key, &field) == 0) text = GCL_String(field);
  }
  keep_unreadable(text, entry, code);
}

void RPO_RgyFactory::forget_unreadable() {
  delete m_unreadable;
  m_unreadable = nullptr;
}

void RPO_RgyFactory::forget_unreadable(const GCL_String& key_text) {
  if (!m_unreadable || !m_unreadable->by_key.erase(key_text.c_str())) return;
  if (m_unreadable->by_key.empty() && m_unreadable->nameless == 0) forget_unreadable();
}

// An entry with no key text cannot be asked for alone: its failure is
// answered from the fill until the cache is filled again, as a removed or
// added entry is.
bool RPO_RgyFactory::reread_unreadable(GCL_Status& st) {
  if (!m_unreadable) return true;
  const int nameless = m_unreadable->nameless != 0 ? m_unreadable->nameless_code : 0;
  std::vector<std::string> keys;
  for (const auto& kept : m_unreadable->by_key) keys.push_back(kept.first);
  GCL_Status read;
  for (const std::string& key : keys)
    if (!read_key(read, GCL_String(key.c_str()))) return false;
  if (!read.is_ok())
    st.reset(read.value());
  else if (nameless != 0)
    st.reset(nameless);
  return true;
}

// Every entry under the key text, each read as a fill reads it, so that a
// key another entry holds too answers as the fill did; the one kept there
// is let go first, so that one gone stays gone. A chunk that comes back
// short is the last, as in find_entry: one call for a key held once.
bool RPO_RgyFactory::read_key(GCL_Status& st, const GCL_String& key_text) {
  forget_unreadable(key_text);
  RPO_RgyCursor cursor;
  GCL_Status asked;
  GCL_ImsgRedirect redirect(asked);  // a lookup that fails leaves the fill to tell
  int count = 0;
  do {
    RPO_RgyEntryArray entries(CHUNK);
    count = 0;
    int rc = rgy_findbystring_entry(m_kind, 0, region_name(), m_key, key_text.c_str(),
                                    cursor.handle(), entries.size(), entries.data(), &count);
    if (rc != 0) return false;
    for (int i = 0; i < count; ++i) take(st, entries[i]);
  } while (count == CHUNK && !cursor.is_null());
  return true;
}

// One entry of a fill: cached when read whole, else kept aside with its
// failure, which the status then holds.
void RPO_RgyFactory::take(GCL_Status& st, rgy_entry_h_t_struct* record) {
  GCL_Status local;
  RPO_RegistryEntry entry;
  construct_entry(local, record, entry);
  if (!local.is_ok()) {
    keep_unreadable(record, entry, RPO_E_BAD_OBJECT);
    st.reset(RPO_E_BAD_OBJECT);
    return;
  }
  add_cache_entry(local, entry);
  if (!local.is_ok()) {
    keep_unreadable(record, entry, RPO_E_NOT_CACHED);
    st.reset(RPO_E_NOT_CACHED);
  }
}

// Each entry is made, and cached only when it was read whole: one that was
// not is kept aside under its key text, so that the good ones are answered
// from the cache at once and it with its failure.
void RPO_RgyFactory::build_cache(GCL_Status& st) {
  clear_cache();
  forget_unreadable();
  m_rebuild_cache = false;
  RPO_RgyCursor cursor;
  GCL_ImsgRedirect redirect(st);
  do {
    RPO_RgyEntryArray entries(CHUNK);
    int count = 0;
    int rc = rgy_get_entry(m_kind, 0, region_name(), cursor.handle(), entries.size(),
                           entries.data(), &count);
    if (rc != 0) {
      clear_cache();
      forget_unreadable();
      m_rebuild_cache = true;
      st.reset(rc);
      return;
    }
    for (int i = 0; i < count; ++i) take(st, entries[i]);
  } while (!cursor.is_null());
}

// One pass asking for two, so that a duplicate is seen; the owners free the
// entries and close the cursor left open.
void RPO_RgyFactory::find_entry(GCL_Status& st, const GCL_String& name, RPO_RegistryEntry& out) {
  RPO_RgyCursor cursor;
  GCL_ImsgRedirect redirect(st);
  RPO_RgyEntryArray entries(2);
  int count = 0;
  int rc = rgy_findbystring_entry(m_kind, 0, region_name(), m_key, name.c_str(), cursor.handle(),
                                  entries.size(), entries.data(), &count);
  if (rc != 0) {
    st.reset(rc);
    return;
  }
  if (count == 0) {
    forget_unreadable(name);  // gone from the registry
    st.set(RPO_E_NOT_FOUND);
    return;
  }
  if (count > 1) {
    st.set(RPO_E_DUPLICATE);
    return;
  }
  GCL_Status local;
  construct_entry(local, entries[0], out);
  if (!local.is_ok()) {
    st.reset(RPO_E_BAD_OBJECT);
    keep_unreadable(name, out, RPO_E_BAD_OBJECT);
    return;
  }
  add_cache_entry(local, out);
  if (!local.is_ok()) {
    st.reset(RPO_E_NOT_CACHED);
    keep_unreadable(name, out, RPO_E_NOT_CACHED);
    return;
  }
  forget_unreadable(name);
  st.set_ok();
}

bool RPO_RgyFactory::key_free(GCL_Status& st, rgy_key_t key, const GCL_String& value) {
  RPO_RgyCursor cursor;
  RPO_RgyEntryArray found(1);
  int count = 0;
  int rc = rgy_findbystring_entry(m_kind, 0, region_name(), key, value.c_str(), cursor.handle(),
                                  found.size(), found.data(), &count);
  if (rc != 0 && rc != RGY_NOT_FOUND) {
    st.set(rc);
    return false;
  }
  if (count > 0) {
    st.set(RPO_E_DUPLICATE);
    return false;
  }
  return true;
}

void RPO_RgyFactory::add_registry_entry(GCL_Status& st, const RPO_RegistryEntry& entry) {
  GCL_ImsgRedirect redirect(st);
  RPO_RegistryEntryKey key = entry.key();
  long kind = entry.kind();
  for (int attempt = 0; attempt < MAX_ADD_ATTEMPTS; ++attempt) {
    RPO_RgyEntryInfo record;
    record.allocate(st, kind);
    if (!st.is_ok()) {
      st.must_check();
      return;
    }
    entry.rgy_entry_info(st, record);
    if (!st.is_ok()) {
      st.must_check();
      return;
    }
    if (!key_free(st, key.key(), key.value())) return;
    if (key.secondary_key() != RGY_KEY_NONE &&
        !key_free(st, key.secondary_key(), key.secondary_value()))
      return;
    int rc = rgy_add_entry(kind, record);
    if (rc == 0) {
      st.set_ok();
      return;
    }
    if (rc != RGY_E_TRY_AGAIN) {
      st.set(rc);
      return;
    }
  }
  st.set(RGY_E_TRY_AGAIN);
}
