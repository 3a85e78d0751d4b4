// RPO_VobTagRep: the uncached VOB tag body. Each construction asks the
// registry for the tag entry and for the VOB object entry it names, copies
// the fields and frees everything it received.
#include "rpo_vob_tag_rep.h"

#include <utility>

#include "gcl_imsg_redirect.h"
#include "imsg.h"
#include "mntrpc.h"
#include "rpo_body_equal.h"
#include "rpo_internal_error.h"
#include "rpo_null_instance.h"
#include "rpo_rgy_fields.h"
#include "rpo_tag_lookup.h"
#include "vob.h"

// Fills a VOB tag body from the registry, starting from a tag name, a replica id, a family id or a
// tag entry already in hand. All these ways lead to read_entry, which copies the tag entry's
// fields and then finds the VOB object entry of the same replica for the family id and local path.
// Any failure on the way empties the body through make_null, so it never keeps a partial result.
// The accessors afterwards serve the stored copies without going back to the registry.
#define VOB_TAG_REP_UNIT "rpo_vob_tag_rep"

namespace {

// Frees a lookup's entries and cursor; failures are internal errors that
// carry the status's messages and leave its value alone.
void release_vob_lookup(RPO_TagLookup& lookup, const GCL_Status& st) {
  lookup.release([&st](bool cursor, int rc) {
    if (cursor)
      RPO_LOG_INT_ERROR(_rpo_rpo_msg_table, RPO_MSG_VOB_RGY_CURSOR_CLOSE_FAILED, VOB_TAG_REP_UNIT,
                        rc, st.error_message().c_str());
    else
      RPO_LOG_INT_ERROR(_rpo_rpo_msg_table, RPO_MSG_VOB_RGY_ENTRY_DELETE_FAILED, VOB_TAG_REP_UNIT,
                        rc, st.error_message().c_str());
  });
}

}  // namespace

RPO_VobTagRep* RPO_VobTagRep::m_null_instance = nullptr;

RPO_VobTagRep* RPO_VobTagRep::null_instance() { return rpo_null_instance(m_null_instance); }

RPO_VobTagRep::RPO_VobTagRep() {}

RPO_VobTagRep::RPO_VobTagRep(GCL_Status& st, const GCL_String& tag) : m_tag(tag) {
  default_region(st);
  if (!st.is_ok()) {
    // m_tag was already set by the initializer, so it has to be wiped for the failed body to count
    // as null.
    make_null();
    return;
  }
  get_data_by_tag(st);
}

// Nothing checks beforehand that the region exists.
RPO_VobTagRep::RPO_VobTagRep(GCL_Status& st, const GCL_String& tag, const GCL_String& region)
    : m_region(region), m_tag(tag) {
  get_data_by_tag(st);
}

RPO_VobTagRep::RPO_VobTagRep(GCL_Status& st, const RPO_ObjectId& replica) {
  get_data_by_replica_id(st, replica);
}

// The entry stays the caller's: its fields are copied out and it is not released here.
RPO_VobTagRep::RPO_VobTagRep(GCL_Status& st, rgy_entry_h_t_struct* const& entry) {
  read_entry(st, entry);
}

RPO_VobTagRep::~RPO_VobTagRep() {}

// The tag text alone decides this, which is why emptying it in make_null is enough to mark a
// failed lookup.
bool RPO_VobTagRep::is_null() const { return m_tag.length() == 0; }

bool RPO_VobTagRep::operator==(const GCL_Body* other) const {
  const RPO_VobTagRep* o = rpo_other_body<RPO_VobTagRep>(other);
  return o && *this == *o;
}

// Only the tag text is compared. Bodies for the same tag in two regions are equal, and so are two
// null bodies.
bool RPO_VobTagRep::operator==(const RPO_VobTagRep& other) const {
  return m_tag.compare(other.m_tag) == 0;
}

GCL_Status& RPO_VobTagRep::tag(GCL_Status& st, GCL_String& out) const {
  return rpo_copy_out(st, m_tag, out);
}
GCL_Status& RPO_VobTagRep::region(GCL_Status& st, GCL_String& out) const {
  return rpo_copy_out(st, m_region, out);
}
GCL_Status& RPO_VobTagRep::host(GCL_Status& st, GCL_String& out) const {
  return rpo_copy_out(st, m_host, out);
}
GCL_Status& RPO_VobTagRep::local_path(GCL_Status& st, GCL_String& out) const {
  return rpo_copy_out(st, m_local_path, out);
}
GCL_Status& RPO_VobTagRep::global_path(GCL_Status& st, GCL_String& out) const {
  return rpo_copy_out(st, m_global_path, out);
}
GCL_Status& RPO_VobTagRep::mount_access(GCL_Status& st, GCL_String& out) const {
  return rpo_copy_out(st, m_mount_access, out);
}
GCL_Status& RPO_VobTagRep::mount_options(GCL_Status& st, GCL_String& out) const {
  return rpo_copy_out(st, m_mount_options, out);
}
GCL_Status& RPO_VobTagRep::title(GCL_Status& st, GCL_String& out) const {
  return rpo_copy_out(st, m_title, out);
}
GCL_Status& RPO_VobTagRep::replica_oid(GCL_Status& st, RPO_ObjectId& out) const {
  return rpo_copy_out(st, m_replica_oid, out);
}
GCL_Status& RPO_VobTagRep::family_oid(GCL_Status& st, RPO_ObjectId& out) const {
  return rpo_copy_out(st, m_family_oid, out);
}

// A new field must be reset here as well, or a failed lookup would leave its old value in a body
// that counts as null.
void RPO_VobTagRep::make_null() {
  m_replica_oid = RPO_ObjectId();
  m_family_oid = RPO_ObjectId();
  m_region = GCL_String();
  m_tag = GCL_String();
  m_host = GCL_String();
  m_local_path = GCL_String();
  m_global_path = GCL_String();
  m_mount_access = GCL_String();
  m_mount_options = GCL_String();
  m_title = GCL_String();
}

void RPO_VobTagRep::default_region(GCL_Status& st) {
  GCL_ImsgRedirect redirect(st);
  // The region goes straight into m_region, where the tag lookups then take it from.
  if (!rpo_default_region(st, m_region))
    imsg_print(IMSG_ERROR, &_rpo_rpo_msg_table, RPO_MSG_NO_DEFAULT_REGION_INFO_2);
}

void RPO_VobTagRep::get_data_by_tag(GCL_Status& st) {
  GCL_ImsgRedirect redirect(st);
  RPO_TagLookup lookup;
  RPO_TagLookup::Found found =
      lookup.find_by_string(st, RGY_KIND_VOB_TAG, m_region.c_str(), RGY_KEY_NAME, m_tag.c_str());
  // The message has to come before make_null, which empties the m_tag it prints.
  if (found == RPO_TagLookup::kNone)
    imsg_print(IMSG_ERROR, &_rpo_rpo_msg_table, RPO_MSG_NO_VOB_TAG, m_tag.c_str());
  // Anything but exactly one match empties the body. On a match, read_entry replaces the region
  // and tag used for the search with the texts stored in the entry.
  if (found == RPO_TagLookup::kOne)
    read_entry(st, lookup.entries[0]);
  else
    make_null();
  // The entries belong to the lookup, so they can be released only after read_entry has copied
  // from them. This line is reached whether or not a match was found.
  release_vob_lookup(lookup, st);
}

void RPO_VobTagRep::get_data_by_replica_id(GCL_Status& st, const RPO_ObjectId& replica) {
  GCL_ImsgRedirect redirect(st);
  // The region must be known first, because the replica is searched for among the tags of that
  // region only.
  default_region(st);
  if (!st.is_ok()) {
    make_null();
    return;
  }
  RPO_TagLookup lookup;
  RPO_TagLookup::Found found = lookup.find_by_uuid(st, RGY_KIND_VOB_TAG, m_region.c_str(),
                                                   RGY_KEY_REPLICA_UUID, replica.uuid().value());
  if (found == RPO_TagLookup::kNone)
    imsg_print(IMSG_ERROR, &_rpo_rpo_msg_table, RPO_MSG_NO_VOB_OBJECT_FOR_REPLICA,
               replica.uuid().str().c_str());
  if (found == RPO_TagLookup::kOne)
    read_entry(st, lookup.entries[0]);
  else
    make_null();
  release_vob_lookup(lookup, st);
}

void RPO_VobTagRep::get_data_by_family_id(GCL_Status& st, const RPO_ObjectId& family) {
  GCL_ImsgRedirect redirect(st);
  RPO_TagLookup lookup;
  // This goes in two steps: the family id finds a VOB object entry, and the replica id in that
  // entry then finds the tag. Object entries are searched without a region, unlike tags.
  RPO_TagLookup::Found found = lookup.find_by_uuid(st, RGY_KIND_VOB_OBJECT, nullptr,
                                                   RGY_KEY_FAMILY_UUID, family.uuid().value());
  if (found == RPO_TagLookup::kNone)
    imsg_print(IMSG_ERROR, &_rpo_rpo_msg_table, RPO_MSG_NO_VOB_OBJECT_FOR_FAMILY,
               family.uuid().str().c_str());
  tbs_uuid_s replica = TBS_UUID_NULL;
  // The replica id is read only from a single match. It is copied into a local, so the second
  // lookup does not depend on the entry that is still held here.
  if (found == RPO_TagLookup::kOne &&
      rpo_read_uuid(st, lookup.entries[0], RGY_KEY_REPLICA_UUID, replica))
    get_data_by_replica_id(st, RPO_ObjectId(RPO_Uuid(replica)));
  else
    make_null();
  release_vob_lookup(lookup, st);
}

void RPO_VobTagRep::read_entry(GCL_Status& st, rgy_entry_h_t_struct* const& entry) {
  tbs_uuid_s replica = TBS_UUID_NULL;
  // The entry is tested before it is read. The replica id comes first because the lookup of the
  // object entry below needs it.
  if (!rpo_entry_given(st, entry) || !rpo_read_uuid(st, entry, RGY_KEY_REPLICA_UUID, replica)) {
    make_null();
    return;
  }
  m_replica_oid = RPO_ObjectId(RPO_Uuid(replica));

  // Each registry key is paired with the member it fills. A further text field of the tag entry
  // needs a line here and a reset in make_null.
  const std::pair<rgy_key_t, GCL_String*> fields[] = {
      {RGY_KEY_REGION, &m_region},           {RGY_KEY_NAME, &m_tag},
      {RGY_KEY_HOST, &m_host},               {RGY_KEY_GLOBAL_PATH, &m_global_path},
      {RGY_KEY_MOUNT_ACCESS, &m_mount_access}, {RGY_KEY_MOUNT_OPTIONS, &m_mount_options}};
  for (const auto& field : fields)
    if (!rpo_read_text(st, entry, field.first, *field.second)) {
      // Fields read before the failing one are already stored, so the whole body is emptied rather
      // than left half filled.
      make_null();
      return;
    }
  if (!rpo_read_comment(st, entry, m_title)) {
    make_null();
    return;
  }

  // The VOB object entry of the replica the tag names.
  RPO_TagLookup lookup;
  // The tag entry has neither the family id nor the local path among the fields read above; both
  // come from this second entry.
  RPO_TagLookup::Found found =
      lookup.find_by_uuid(st, RGY_KIND_VOB_OBJECT, nullptr, RGY_KEY_REPLICA_UUID, replica);
  if (found == RPO_TagLookup::kNone)
    imsg_print(IMSG_ERROR, &_rpo_rpo_msg_table, RPO_MSG_NO_VOB_OBJECT_FOR_REPLICA,
               m_replica_oid.uuid().str().c_str());
  tbs_uuid_s family = TBS_UUID_NULL;
  // The tests run left to right, so the entry is touched only when there is exactly one. The
  // family id is stored once both reads have succeeded.
  if (found == RPO_TagLookup::kOne &&
      rpo_read_uuid(st, lookup.entries[0], RGY_KEY_FAMILY_UUID, family) &&
      rpo_read_text(st, lookup.entries[0], RGY_KEY_HOST_PATH, m_local_path)) {
    m_family_oid = RPO_ObjectId(RPO_Uuid(family));
    st.set_ok();  // the one place a lookup ends well
  } else {
    make_null();
  }
  release_vob_lookup(lookup, st);
}

void RPO_VobTagRep::mount(GCL_Status& st) {
  GCL_ImsgRedirect redirect(st);
  static const char kNone[] = "";
  // Only the tag text is passed, not the region. The call's code goes into st for success and
  // failure alike.
  st.set(mntrpc_mount_tag(m_tag.c_str(), kNone, kNone));
}

void RPO_VobTagRep::umount(GCL_Status& st) {
  GCL_ImsgRedirect redirect(st);
  st.set(mntrpc_umount_tag(m_tag.c_str(), ""));
}

// This method writes st itself only when the default region cannot be read. The caller should pass
// in an ok status, so that false together with an error can be told from a plain "not mounted".
bool RPO_VobTagRep::is_mounted(GCL_Status& st) const {
  GCL_ImsgRedirect redirect(st);
  const char* text = nullptr;
  int rc = rgy_get_default_region(&text);
  if (rc != 0) {
    st.set(rc);
    return false;
  }
  // A tag of another region is never mounted here.
  if (m_region.compare(GCL_String(text)) != 0) return false;
  return vob_utl_is_mounted_vob_pname(m_tag.c_str()) != 0;
}
