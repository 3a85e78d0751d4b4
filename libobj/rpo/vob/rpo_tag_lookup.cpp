// The shared steps of the uncached tag readings and the managers.
#include "rpo_tag_lookup.h"

#include "gcl_imsg_redirect.h"
#include "rpo_status_codes.h"

// Turns registry answers into a status and a simple result for the tag readings and managers. Both
// finders pass their call's code here, where it is judged before the entry count. Entries stay in
// the lookup whatever the answer, until release frees them. The field readers leave the status
// alone on success, so an earlier failure survives them.
RPO_TagLookup::Found RPO_TagLookup::classify(GCL_Status& st, int rc) {
  if (rc != 0) {
    st.set(rc);
    return kFailed;
  }
  if (count == 0) {
    st.set(RPO_E_NOT_FOUND);
    return kNone;
  }
  if (count > 1) {
    st.set(RPO_E_DUPLICATE);
    return kSeveral;
  }
  return kOne;
}

RPO_TagLookup::Found RPO_TagLookup::find_by_string(GCL_Status& st, long kind, const char* region,
                                                   rgy_key_t key, const char* text) {
  // The registry call is an argument, so it has filled entries, cursor and count before classify
  // reads count. With room for two entries, a count of 2 is enough to answer kSeveral.
  return classify(st, rgy_findbystring_entry(kind, 0, region, key, text, &cursor, kMax, entries,
                                             &count));
}

RPO_TagLookup::Found RPO_TagLookup::find_by_uuid(GCL_Status& st, long kind, const char* region,
                                                 rgy_key_t key, const tbs_uuid_s& uuid) {
  return classify(st, rgy_findbyuuid_entry(kind, 0, region, key, &uuid, &cursor, kMax, entries,
                                           &count));
}

bool rpo_read_text(GCL_Status& st, rgy_entry_h_t_struct* entry, rgy_key_t key, GCL_String& out) {
  const char* text = nullptr;
  int rc = rgy_getstring_from_entry_const(entry, key, &text);
  if (rc != 0) {
    st.set(rc);
    return false;
  }
  out = GCL_String(text);
  return true;
}

bool rpo_read_uuid(GCL_Status& st, rgy_entry_h_t_struct* entry, rgy_key_t key, tbs_uuid_s& out) {
  int rc = rgy_getuuid_from_entry_fast(entry, key, &out);
  if (rc != 0) st.set(rc);
  return rc == 0;
}

bool rpo_read_comment(GCL_Status& st, rgy_entry_h_t_struct* entry, GCL_String& out) {
  const char* text = nullptr;
  int rc = rgy_getstring_from_entry_const(entry, RGY_KEY_COMMENT, &text);
  // A tag without a comment is normal, so this one code becomes an empty string and leaves the
  // status untouched.
  if (rc == RGY_NOT_FOUND) {
    out = GCL_String();
    return true;
  }
  if (rc != 0) {
    st.set(rc);
    return false;
  }
  out = GCL_String(text);
  return true;
}

bool rpo_default_region(GCL_Status& st, GCL_String& region) {
  GCL_ImsgRedirect redirect(st);
  const char* text = nullptr;
  int rc = rgy_get_default_region(&text);
  if (rc != 0) {
    st.set(rc);
    return false;
  }
  // The text is the client's: copied, never freed.
  region = GCL_String(text);
  st.set_ok();
  return true;
}
