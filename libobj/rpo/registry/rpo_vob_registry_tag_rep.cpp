// RPO_VobRegistryTagRep: the VOB tag entry body, with mounting.
#include "rpo_vob_registry_tag_rep.h"

#include <ostream>

#include "gcl_imsg_redirect.h"
#include "gcl_indent.h"
#include "mntrpc.h"
#include "rpo_internal_error.h"
#include "rpo_null_instance.h"
#include "rpo_rgy_entry_info.h"
#include "rpo_rgy_fields.h"
#include "rpo_vob_registry_tag.h"
#include "vob.h"

// Holds one VOB tag in memory, moves it to and from a raw registry entry, and mounts or unmounts
// it by name. The constructor taking an entry lets the base read its fields first and adds the
// access, options and replica uuid; rgy_entry_info writes them back in a similar base-first order.
// What is known of the mount is kept in m_mounted, where null means not known; mount, umount and
// is_mounted share it through record_mounted.
RPO_VobRegistryTagRep* RPO_VobRegistryTagRep::m_null_instance = nullptr;

RPO_VobRegistryTagRep* RPO_VobRegistryTagRep::null_instance() {
  return rpo_null_instance(m_null_instance);
}

RPO_VobRegistryTagRep::RPO_VobRegistryTagRep() : m_mounted(nullptr) {}

// Reads through the handle's accessors, so a tag update passed here yields its pending values. The
// mount record is not carried over: the copy must ask again.
RPO_VobRegistryTagRep::RPO_VobRegistryTagRep(const RPO_VobRegistryTag& other)
    : RPO_RegistryEntryTagRep(other),
      m_mount_options(other.mount_options()),
      m_mount_access(other.mount_access()),
      m_mounted(nullptr) {}

RPO_VobRegistryTagRep::RPO_VobRegistryTagRep(GCL_Status& st, rgy_entry_h_t_struct* const& entry)
    : RPO_RegistryEntryTagRep(st, entry), m_mounted(nullptr) {
  // The bad-data row and the parser's messages land in the caller's status.
  GCL_ImsgRedirect redirect(st);
  // The base constructor has already run and may have failed; the tag's own fields are read only
  // on top of a good base.
  if (st.is_ok())
    read_entry(st, entry);
  else
    st.must_check();
}

RPO_VobRegistryTagRep::~RPO_VobRegistryTagRep() { delete m_mounted; }

// The class's null body only; asking does not make one.
bool RPO_VobRegistryTagRep::is_null() const { return this == m_null_instance; }

std::ostream& RPO_VobRegistryTagRep::insert(std::ostream& os) const {
  GCL_Indent indent("Vob Registry Tag");
  RPO_RegistryEntryTagRep::insert(os);
  os << indent.indent() << "Mount Access:  " << m_mount_access.str() << "\n";
  os << indent.indent() << "Mount Options: " << m_mount_options << "\n";
  return os;
}

long RPO_VobRegistryTagRep::kind() const { return RGY_KIND_VOB_TAG; }

// The name alone does not make the key: two tags of one name with different replica uuids get
// different keys.
RPO_RegistryEntryKey RPO_VobRegistryTagRep::key() const {
  return RPO_RegistryEntryKey(RGY_KEY_NAME, name(), RGY_KEY_REPLICA_UUID, uuid().str());
}

GCL_Status& RPO_VobRegistryTagRep::mount_options(GCL_Status& st, RPO_VobMountOptions& out) const {
  return rpo_copy_out(st, m_mount_options, out);
}
const RPO_VobMountOptions& RPO_VobRegistryTagRep::mount_options() const { return m_mount_options; }

GCL_Status& RPO_VobRegistryTagRep::mount_access(GCL_Status& st, RPO_VobMountAccess& out) const {
  return rpo_copy_out(st, m_mount_access, out);
}
const RPO_VobMountAccess& RPO_VobRegistryTagRep::mount_access() const { return m_mount_access; }

void RPO_VobRegistryTagRep::read_entry(GCL_Status& st, rgy_entry_h_t_struct* const& entry) {
  if (!rpo_entry_given(st, entry)) return;
  const char* text = nullptr;
  int rc = rgy_getstring_from_entry_const(entry, RGY_KEY_MOUNT_ACCESS, &text);
  if (rc != 0) {
    st.set(rc);
    return;
  }
  // The text is turned into a value here because the same pointer is reused for the options below.
  m_mount_access = RPO_VobMountAccess(GCL_String(text));
  rc = rgy_getstring_from_entry_const(entry, RGY_KEY_MOUNT_OPTIONS, &text);
  if (rc != 0) {
    st.set(rc);
    return;
  }
  m_mount_options = RPO_VobMountOptions(st, GCL_String(text));
  if (!st.is_ok()) {
    // The tag stays, with the options as far as they were read.
    imsg_print(IMSG_ERROR, &_rpo_registry_rpo_msg_table, RPO_REGISTRY_MSG_BAD_RGY_TAG_DATA,
               m_name.c_str());
    // Returning here skips the replica uuid, so m_uuid keeps what it held before this call.
    st.must_check();
    return;
  }
  tbs_uuid_s raw;
  rc = rgy_getuuid_from_entry_fast(entry, RGY_KEY_REPLICA_UUID, &raw);
  if (rc != 0) {
    st.set(rc);
    // A tag without a readable replica uuid is emptied, unlike one with bad options, which keeps
    // its values.
    clear();
    return;
  }
  m_uuid = RPO_Uuid(raw);
}

void RPO_VobRegistryTagRep::rgy_entry_info(GCL_Status& st, RPO_RgyEntryInfo& info) const {
  GCL_ImsgRedirect redirect(st);
  RPO_RegistryEntryTagRep::rgy_entry_info(st, info);
  if (!rpo_base_written(st, info)) return;
  // Wipes the half-written info, so that a caller does not get an entry with only some of its
  // fields.
  auto failed = [&] {
    st.set(RGY_E_FIELD);
    info.clear();
  };
  if (rgy_setuuid_in_entry(info, RGY_KEY_REPLICA_UUID, &uuid().value()) == RGY_E_FIELD)
    return failed();
  if (!rpo_set_texts(st, info, {{RGY_KEY_MOUNT_ACCESS, mount_access().str().c_str()}})) return;
  // Named local, so that the c_str() pointer stays valid through the last call.
  GCL_String options;
  mount_options().scribe(st, options);
  if (!rpo_base_written(st, info)) return;
  rpo_set_texts(st, info, {{RGY_KEY_MOUNT_OPTIONS, options.c_str()}});
}

// The mount options are copied aside before the entry's own update, and
// taken once it went through: a failure leaves the body as it was.
void RPO_VobRegistryTagRep::update(const RPO_VobRegistryTagRep& other) {
  RPO_VobMountOptions options(other.mount_options());
  RPO_RegistryEntryTagRep::update(other);
  m_mount_options.swap(options);
  m_mount_access = other.mount_access();
}

// Const because is_mounted records its answer too. The flag is allocated on the first answer and
// overwritten after that.
void RPO_VobRegistryTagRep::record_mounted(bool mounted) const {
  if (!m_mounted)
    m_mounted = new bool(mounted);
  else
    *m_mounted = mounted;
}

void RPO_VobRegistryTagRep::mount(GCL_Status& st) {
  GCL_ImsgRedirect redirect(st);
  // Only a zero result changes the record; after a failed mount the earlier knowledge stands, and
  // the code goes to the caller's status.
  int rc = mntrpc_mount_tag(name().c_str(), "", "");
  if (rc == 0) record_mounted(true);
  st.set(rc);
}

void RPO_VobRegistryTagRep::umount(GCL_Status& st) {
  GCL_ImsgRedirect redirect(st);
  int rc = mntrpc_umount_tag(name().c_str(), "");
  if (rc == 0) record_mounted(false);
  st.set(rc);
}

// With use_recorded true and a record of false, the answer is false with no call made. With
// use_recorded false, or no record yet, the state is looked up and recorded anew.
bool RPO_VobRegistryTagRep::is_mounted(bool use_recorded) const {
  if (use_recorded && m_mounted) return *m_mounted;
  GCL_Status local;
  {
    GCL_ImsgRedirect redirect(local);
    const char* region = nullptr;
    if (rgy_get_default_region(&region) != 0) {
      // No answer was had: none is recorded, so the next question asks again.
      delete m_mounted;
      m_mounted = nullptr;
      return false;
    }
    // A tag of another region counts as not mounted here, without asking about its path.
    if (region_name().compare(GCL_String(region)) != 0) {
      record_mounted(false);
      return false;
    }
    record_mounted(vob_utl_is_mounted_vob_pname(name().c_str()) != 0);
  }
  // The redirect's block has ended by now, so the messages caught in local are read, and logged,
  // outside it.
  GCL_String caught = local.error_message();
  if (caught.length() != 0)
    RPO_LOG_INT_ERROR(_rpo_registry_rpo_msg_table, RPO_REGISTRY_MSG_UNEXPECTED_MOUNT_CHECK_OUTPUT,
                      "rpo_vob_registry_tag_rep", caught.c_str());
  // Not null here: record_mounted has just run on the one path that reaches this line.
  return *m_mounted;
}
