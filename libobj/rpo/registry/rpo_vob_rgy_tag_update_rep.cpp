// RPO_VobRgyTagUpdateRep: pending values over a VOB tag body.
#include "rpo_vob_rgy_tag_update_rep.h"

#include "rpo_null_instance.h"
#include "rpo_pending.h"
#include "rpo_vob_registry_object.h"
#include "rpo_vob_registry_tag.h"

using rpo_pending::commit;
using rpo_pending::copy_out;
using rpo_pending::text_modified;

// Keeps proposed changes to a VOB tag beside its current values until update() commits them. Each
// value has two members: the inherited one holds the committed value and its m_new_ partner the
// pending one, which tests false while nothing is pending. The setters write only the pending
// side, the plain getters prefer it, and the original_ getters read only the committed side. A
// caller can therefore set values, compare old with new through the _modified tests, and then call
// update().
RPO_VobRgyTagUpdateRep* RPO_VobRgyTagUpdateRep::m_null_instance = nullptr;

RPO_VobRgyTagUpdateRep* RPO_VobRgyTagUpdateRep::null_instance() {
  return rpo_null_instance(m_null_instance);
}

RPO_VobRgyTagUpdateRep::RPO_VobRgyTagUpdateRep() {}

RPO_VobRgyTagUpdateRep::RPO_VobRgyTagUpdateRep(const RPO_VobRegistryTag& tag)
    : RPO_VobRegistryTagRep(tag) {}

RPO_VobRgyTagUpdateRep::~RPO_VobRgyTagUpdateRep() {}

// Null means being the one shared instance, not having empty values: a body built by the default
// constructor with nothing set is not null.
bool RPO_VobRgyTagUpdateRep::is_null() const { return this == m_null_instance; }

long RPO_VobRgyTagUpdateRep::kind() const { return RGY_KIND_VOB_TAG; }

GCL_Status& RPO_VobRgyTagUpdateRep::uuid(GCL_Status& st, RPO_Uuid& out) const {
  // The call without arguments picks the other overload, so the status form also returns a pending
  // value before the committed one. The other status getters work the same way.
  return copy_out(st, uuid(), out);
}
const RPO_Uuid& RPO_VobRgyTagUpdateRep::uuid() const {
  // Returns a reference, not a copy, to whichever of the two members currently applies.
  return rpo_pending::value_or(m_new_uuid, m_uuid);
}

GCL_Status& RPO_VobRgyTagUpdateRep::name(GCL_Status& st, GCL_String& out) const {
  return copy_out(st, name(), out);
}
const GCL_String& RPO_VobRgyTagUpdateRep::name() const {
  return rpo_pending::value_or(m_new_name, m_name);
}

GCL_Status& RPO_VobRgyTagUpdateRep::host(GCL_Status& st, RPO_Host& out) const {
  return copy_out(st, host(), out);
}
const RPO_Host& RPO_VobRgyTagUpdateRep::host() const {
  return rpo_pending::value_or(m_new_host, m_host);
}

GCL_Status& RPO_VobRgyTagUpdateRep::gpath(GCL_Status& st, GCL_String& out) const {
  return copy_out(st, gpath(), out);
}
const GCL_String& RPO_VobRgyTagUpdateRep::gpath() const {
  return rpo_pending::value_or(m_new_gpath, m_gpath);
}

GCL_Status& RPO_VobRgyTagUpdateRep::comment(GCL_Status& st, GCL_String& out) const {
  return copy_out(st, comment(), out);
}
const GCL_String& RPO_VobRgyTagUpdateRep::comment() const {
  return rpo_pending::value_or(m_new_comment, m_comment);
}

GCL_Status& RPO_VobRgyTagUpdateRep::region_name(GCL_Status& st, GCL_String& out) const {
  return copy_out(st, region_name(), out);
}
const GCL_String& RPO_VobRgyTagUpdateRep::region_name() const {
  return rpo_pending::value_or(m_new_region_name, m_region_name);
}

GCL_Status& RPO_VobRgyTagUpdateRep::mount_options(GCL_Status& st, RPO_VobMountOptions& out) const {
  return copy_out(st, mount_options(), out);
}
const RPO_VobMountOptions& RPO_VobRgyTagUpdateRep::mount_options() const {
  return rpo_pending::value_or(m_new_mount_options, m_mount_options);
}

GCL_Status& RPO_VobRgyTagUpdateRep::mount_access(GCL_Status& st, RPO_VobMountAccess& out) const {
  return copy_out(st, mount_access(), out);
}
const RPO_VobMountAccess& RPO_VobRgyTagUpdateRep::mount_access() const {
  return rpo_pending::value_or(m_new_mount_access, m_mount_access);
}

void RPO_VobRgyTagUpdateRep::set_object(const RPO_VobRegistryObject& object) {
  // Only the object's uuid is taken; nothing else of the object is kept. Both overloads fill the
  // same pending member, so the last call wins.
  rpo_pending::set(m_new_uuid, object.uuid());
}
void RPO_VobRgyTagUpdateRep::set_object(const RPO_Uuid& uuid) {
  rpo_pending::set(m_new_uuid, uuid);
}
// A pending value equal to the committed one does not count as a change: with U1 committed,
// setting U1 gives false and setting U2 gives true. The pointer test comes first because nothing
// may be dereferenced while no uuid is pending.
bool RPO_VobRgyTagUpdateRep::uuid_modified() const { return m_new_uuid && *m_new_uuid != m_uuid; }
const RPO_Uuid& RPO_VobRgyTagUpdateRep::original_uuid() const { return m_uuid; }

void RPO_VobRgyTagUpdateRep::set_name(const GCL_String& name) {
  rpo_pending::set(m_new_name, name);
}
bool RPO_VobRgyTagUpdateRep::name_modified() const { return text_modified(m_new_name, m_name); }
const GCL_String& RPO_VobRgyTagUpdateRep::original_name() const { return m_name; }

void RPO_VobRgyTagUpdateRep::set_comment(const GCL_String& comment) {
  rpo_pending::set(m_new_comment, comment);
}
bool RPO_VobRgyTagUpdateRep::comment_modified() const {
  return text_modified(m_new_comment, m_comment);
}
const GCL_String& RPO_VobRgyTagUpdateRep::original_comment() const { return m_comment; }

void RPO_VobRgyTagUpdateRep::set_host(const RPO_Host& host) { rpo_pending::set(m_new_host, host); }
// Same rule as for the uuid: setting the host the tag already has reports no change.
bool RPO_VobRgyTagUpdateRep::host_modified() const { return m_new_host && *m_new_host != m_host; }
const RPO_Host& RPO_VobRgyTagUpdateRep::original_host() const { return m_host; }

void RPO_VobRgyTagUpdateRep::set_gpath(const GCL_String& gpath) {
  rpo_pending::set(m_new_gpath, gpath);
}
bool RPO_VobRgyTagUpdateRep::gpath_modified() const { return text_modified(m_new_gpath, m_gpath); }
const GCL_String& RPO_VobRgyTagUpdateRep::original_gpath() const { return m_gpath; }

void RPO_VobRgyTagUpdateRep::set_mount_options(const RPO_VobMountOptions& options) {
  rpo_pending::set(m_new_mount_options, options);
}
// Unlike uuid and host, this does not compare values: any pending options count as modified, even
// when they equal the committed ones.
bool RPO_VobRgyTagUpdateRep::mount_options_modified() const { return bool(m_new_mount_options); }
const RPO_VobMountOptions& RPO_VobRgyTagUpdateRep::original_mount_options() const {
  return m_mount_options;
}

void RPO_VobRgyTagUpdateRep::set_mount_access(const RPO_VobMountAccess& access) {
  rpo_pending::set(m_new_mount_access, access);
}
// Here too, being set is enough; the committed access is not consulted.
bool RPO_VobRgyTagUpdateRep::mount_access_modified() const { return bool(m_new_mount_access); }
const RPO_VobMountAccess& RPO_VobRgyTagUpdateRep::original_mount_access() const {
  return m_mount_access;
}

void RPO_VobRgyTagUpdateRep::set_region_name(const GCL_String& region) {
  rpo_pending::set(m_new_region_name, region);
}
bool RPO_VobRgyTagUpdateRep::region_name_modified() const {
  return text_modified(m_new_region_name, m_region_name);
}
const GCL_String& RPO_VobRgyTagUpdateRep::original_region_name() const { return m_region_name; }

// The mount options first, the one value whose copy can fail: a failure
// commits nothing.
void RPO_VobRgyTagUpdateRep::update() {
  commit(m_new_mount_options, m_mount_options);
  commit(m_new_uuid, m_uuid);
  commit(m_new_name, m_name);
  commit(m_new_comment, m_comment);
  commit(m_new_host, m_host);
  commit(m_new_gpath, m_gpath);
  commit(m_new_mount_access, m_mount_access);
  // Eight pending members, eight commits. A value added to the class needs its own line here, or
  // the getter would show the new value while the committed member kept the old one.
  commit(m_new_region_name, m_region_name);
}
