// RPO_VobRegistryObjectRep: the VOB registry object body.
#include "rpo_vob_registry_object_rep.h"

#include <ostream>
#include <vector>

#include "gcl_imsg_redirect.h"
#include "gcl_indent.h"
#include "rpo_list_room.h"
#include "rpo_null_instance.h"
#include "rpo_rgy_cursor.h"
#include "rpo_rgy_entry_info.h"
#include "rpo_rgy_fields.h"
#include "rpo_status_codes.h"
#include "rpo_vob_registry_object.h"
#include "rpo_vob_registry_tag_list.h"

namespace {
// The number of tag entries asked for in one registry call. It also sizes the array that receives
// them, so the two uses must stay the same.
enum { OBJECT_TAG_CHUNK = 32 };
}

RPO_VobRegistryObjectRep* RPO_VobRegistryObjectRep::m_null_instance = nullptr;

RPO_VobRegistryObjectRep* RPO_VobRegistryObjectRep::null_instance() {
  return rpo_null_instance(m_null_instance);
}

RPO_VobRegistryObjectRep::RPO_VobRegistryObjectRep() {}

RPO_VobRegistryObjectRep::RPO_VobRegistryObjectRep(const RPO_VobRegistryObject& other)
    : RPO_RegistryEntryObjectRep(other), m_family_uuid(other.family_uuid()) {}

RPO_VobRegistryObjectRep::RPO_VobRegistryObjectRep(GCL_Status& st,
                                                   rgy_entry_h_t_struct* const& entry)
    : RPO_RegistryEntryObjectRep(st, entry) {
  // Skipped after a failed base read, so that the failure is kept and not replaced by the ok that
  // read_entry ends with.
  if (st.is_ok()) read_entry(st, entry);
}

RPO_VobRegistryObjectRep::~RPO_VobRegistryObjectRep() {}

bool RPO_VobRegistryObjectRep::is_null() const { return this == m_null_instance; }

std::ostream& RPO_VobRegistryObjectRep::insert(std::ostream& os) const {
  GCL_Indent indent("Vob Registry Object");
  RPO_RegistryEntryObjectRep::insert(os);
  os << indent.indent() << "Family UUID: " << family_uuid().str() << "\n";
  return os;
}

long RPO_VobRegistryObjectRep::kind() const { return RGY_KIND_VOB_OBJECT; }

RPO_RegistryEntryKey RPO_VobRegistryObjectRep::key() const {
  // The replica UUID in its text form is the key. The family UUID is an ordinary field and plays
  // no part in finding the entry.
  return RPO_RegistryEntryKey(RGY_KEY_REPLICA_UUID, uuid().str());
}

void RPO_VobRegistryObjectRep::read_entry(GCL_Status& st, rgy_entry_h_t_struct* const& entry) {
  if (!rpo_entry_given(st, entry)) return;
  tbs_uuid_s raw;
  int rc = rgy_getuuid_from_entry_fast(entry, RGY_KEY_FAMILY_UUID, &raw);
  if (rc != 0) {
    st.set(rc);
    return;
  }
  // Stored before the replica field is read, so a failure there leaves the new family UUID beside
  // the old m_uuid. The caller must go by st.
  m_family_uuid = RPO_Uuid(raw);
  rc = rgy_getuuid_from_entry_fast(entry, RGY_KEY_REPLICA_UUID, &raw);
  if (rc != 0) {
    st.set(rc);
    return;
  }
  m_uuid = RPO_Uuid(raw);
  st.set_ok();
}

void RPO_VobRegistryObjectRep::rgy_entry_info(GCL_Status& st, RPO_RgyEntryInfo& info) const {
  GCL_ImsgRedirect redirect(st);
  RPO_RegistryEntryObjectRep::rgy_entry_info(st, info);
  // Each failure in this method clears the info, so that no half-filled entry is left for an add.
  if (!st.is_ok()) {
    st.must_check();
    info.clear();
    return;
  }
  tbs_uuid_s replica = uuid().value();
  tbs_uuid_s family = family_uuid().value();
  if (rgy_setuuid_in_entry(info, RGY_KEY_REPLICA_UUID, &replica) == RGY_E_FIELD ||
      rgy_setuuid_in_entry(info, RGY_KEY_FAMILY_UUID, &family) == RGY_E_FIELD) {
    st.set(RPO_E_FAILED);
    info.clear();
  }
}

GCL_Status& RPO_VobRegistryObjectRep::family_uuid(GCL_Status& st, RPO_Uuid& out) const {
  out = family_uuid();
  st.set_ok();
  return st;
}
const RPO_Uuid& RPO_VobRegistryObjectRep::family_uuid() const { return m_family_uuid; }

// Lists the tags that carry this object's replica UUID, with no region given, in batches until the
// cursor comes back null. With 70 tags and full batches that takes calls of 32, 32 and 6. The
// status may end as RPO_E_BAD_OBJECT while out still holds the tags that could be read.
GCL_Status& RPO_VobRegistryObjectRep::tags(GCL_Status& st, RPO_VobRegistryTagList& out) const {
  GCL_ImsgRedirect redirect(st);
  st.set_ok();
  out.Clear();
  tbs_uuid_s replica = uuid().value();
  RPO_RgyCursor cursor;  // closes a cursor left open on every way out
  RPO_ListRoom<RPO_VobRegistryTagList> room(out);
  do {
    std::vector<rgy_entry_h_t_struct*> entries(OBJECT_TAG_CHUNK, nullptr);
    int count = 0;
    int rc = rgy_findbyuuid_entry(RGY_KIND_VOB_TAG, 0, nullptr, RGY_KEY_REPLICA_UUID, &replica,
                                  cursor.handle(), OBJECT_TAG_CHUNK, entries.data(), &count);
    if (rc != 0) {
      st.reset(rc);
      // The slots start as null and a failing call may have filled some of them. They are released
      // here because the loop that otherwise deletes the entries is not reached.
      for (rgy_entry_h_t_struct*& e : entries) RPO_RgyEntryInfo::release(e);
      return st;
    }
    int failed = 0;
    for (int i = 0; i < count; ++i) {
      // After a failed delete no more tags are read, but the loop runs on so that the remaining
      // entries are still deleted.
      if (failed == 0) {
        GCL_Status local;
        RPO_VobRegistryTag tag(local, entries[i]);
        if (local.is_ok()) {
          room.ahead(1);
          out.Append(tag);
        } else {
          // A tag that cannot be read is left out and noted in st, while the others are still
          // listed.
          st.reset(RPO_E_BAD_OBJECT);
        }
      }
      int freed = rgy_delete_entry(&entries[i]);
      if (freed != 0 && failed == 0) failed = freed;
    }
    // A failed delete ends the listing after this batch; the cursor's destructor closes what is
    // still open.
    if (failed != 0) {
      st.reset(failed);
      return st;
    }
  } while (!cursor.is_null());
  return st;
}

void RPO_VobRegistryObjectRep::update(const RPO_VobRegistryObjectRep& other) {
  RPO_RegistryEntryObjectRep::update(other);
  m_family_uuid = other.family_uuid();
}

// Compares whole words, so an attribute "pvobs" does not count as "pvob". A missing word gives
// false with st ok, not a failure.
bool RPO_VobRegistryObjectRep::has_attribute(GCL_Status& st, const char* word) const {
  st.set_ok();
  const GCL_StringList& words = attributes();
  GCL_String wanted(word);
  for (unsigned i = 0; i < words.Length(); ++i)
    if (words[i].compare(wanted) == 0) return true;
  return false;
}

bool RPO_VobRegistryObjectRep::isa_pvob(GCL_Status& st) const { return has_attribute(st, "pvob"); }

// The attribute looked for is "sumvob", which differs from the method's name.
bool RPO_VobRegistryObjectRep::isa_pwfvob(GCL_Status& st) const {
  return has_attribute(st, "sumvob");
}
