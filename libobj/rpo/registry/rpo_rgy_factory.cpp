// RPO_RgyFactory: listing, finding and adding registry entries of one kind.
#include "rpo_rgy_factory.h"

#include "gcl_imsg_redirect.h"
#include "rpo_rgy_cursor.h"
#include "rpo_rgy_entry_array.h"
#include "rpo_rgy_entry_info.h"
#include "rpo_status_codes.h"

RPO_RgyFactory::RPO_RgyFactory(long kind, rgy_key_t key)
    : m_rebuild_cache(true), m_kind(kind), m_key(key) {}

const char* RPO_RgyFactory::region_name() const { return nullptr; }

// A fill with an entry that could not be made or cached is reported and used
// as it stands, but leaves the flag set: the next use lists again rather
// than answer without that entry until a flush.
void RPO_RgyFactory::build_cache(GCL_Status& st) {
  clear_cache();
  m_rebuild_cache = false;
  bool whole = true;
  RPO_RgyCursor cursor;
  GCL_ImsgRedirect redirect(st);
  do {
    RPO_RgyEntryArray entries(CHUNK);
    int count = 0;
    int rc = rgy_get_entry(m_kind, 0, region_name(), cursor.handle(), entries.size(),
                           entries.data(), &count);
    if (rc != 0) {
      clear_cache();
      m_rebuild_cache = true;
      st.reset(rc);
      return;
    }
    for (int i = 0; i < count; ++i) {
      GCL_Status local;
      RPO_RegistryEntry entry;
      construct_entry(local, entries[i], entry);
      if (!local.is_ok()) {
        st.reset(RPO_E_BAD_OBJECT);
        whole = false;
      }
      add_cache_entry(local, entry);
      if (!local.is_ok()) {
        st.reset(RPO_E_NOT_CACHED);
        whole = false;
      }
    }
  } while (!cursor.is_null());
  if (!whole) m_rebuild_cache = true;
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
    st.set(RPO_E_NOT_FOUND);
    return;
  }
  if (count > 1) {
    st.set(RPO_E_DUPLICATE);
    return;
  }
  GCL_Status local;
  construct_entry(local, entries[0], out);
  bool failed = false;
  if (!local.is_ok()) {
    st.reset(RPO_E_BAD_OBJECT);
    failed = true;
  }
  add_cache_entry(local, out);
  if (!local.is_ok()) {
    st.reset(RPO_E_NOT_CACHED);
    failed = true;
  }
  if (!failed) st.set_ok();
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
