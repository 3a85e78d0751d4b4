// RPO_VobRgyObjUpdateRep: pending values over a VOB registry object body.
#include "rpo_vob_rgy_obj_update_rep.h"

#include "rpo_null_instance.h"
#include "rpo_pending.h"
#include "rpo_vob_registry_object.h"

using rpo_pending::copy_out;

namespace {

// Order counts: the lists a, b and b, a differ. Comparing lengths first keeps the index within
// both lists.
bool same_words(const GCL_StringList& a, const GCL_StringList& b) {
  if (a.Length() != b.Length()) return false;
  for (unsigned i = 0; i < a.Length(); ++i)
    if (a[i].compare(b[i]) != 0) return false;
  return true;
}

}  // namespace

// Each value has two places: the inherited member holds the original, and an m_new_ member the
// pending one, unset until its setter runs. Accessors answer the pending value if there is one,
// the original_ methods the inherited one, and update() moves pending over original.
RPO_VobRgyObjUpdateRep* RPO_VobRgyObjUpdateRep::m_null_instance = nullptr;

RPO_VobRgyObjUpdateRep* RPO_VobRgyObjUpdateRep::null_instance() {
  return rpo_null_instance(m_null_instance);
}

RPO_VobRgyObjUpdateRep::RPO_VobRgyObjUpdateRep() {}

// Only the originals are filled from the object; nothing is pending, so every _modified method
// starts out false.
RPO_VobRgyObjUpdateRep::RPO_VobRgyObjUpdateRep(const RPO_VobRegistryObject& object)
    : RPO_VobRegistryObjectRep(object) {}

RPO_VobRgyObjUpdateRep::~RPO_VobRgyObjUpdateRep() {}

bool RPO_VobRgyObjUpdateRep::is_null() const { return this == m_null_instance; }

// The same kind as a plain object, so code that checks the kind accepts an update in its place.
long RPO_VobRgyObjUpdateRep::kind() const { return RGY_KIND_VOB_OBJECT; }

GCL_Status& RPO_VobRgyObjUpdateRep::uuid(GCL_Status& st, RPO_Uuid& out) const {
  return copy_out(st, uuid(), out);
}
// Returns a reference to one of the two stored values, not a copy; a later set_uuid or update()
// can change what the caller should be looking at.
const RPO_Uuid& RPO_VobRgyObjUpdateRep::uuid() const {
  return rpo_pending::value_or(m_new_uuid, m_uuid);
}

GCL_Status& RPO_VobRgyObjUpdateRep::attributes(GCL_Status& st, GCL_StringList& out) const {
  // With nothing pending the base answers, status included; otherwise the pending list is copied
  // out here.
  if (!m_new_attributes) return RPO_VobRegistryObjectRep::attributes(st, out);
  return copy_out(st, *m_new_attributes, out);
}
const GCL_StringList& RPO_VobRgyObjUpdateRep::attributes() const {
  return rpo_pending::value_or(m_new_attributes, m_attributes);
}

GCL_Status& RPO_VobRgyObjUpdateRep::host(GCL_Status& st, RPO_Host& out) const {
  return copy_out(st, host(), out);
}
const RPO_Host& RPO_VobRgyObjUpdateRep::host() const {
  return rpo_pending::value_or(m_new_host, m_host);
}

GCL_Status& RPO_VobRgyObjUpdateRep::hpath(GCL_Status& st, GCL_String& out) const {
  return copy_out(st, hpath(), out);
}
const GCL_String& RPO_VobRgyObjUpdateRep::hpath() const {
  return rpo_pending::value_or(m_new_hpath, m_hpath);
}

GCL_Status& RPO_VobRgyObjUpdateRep::family_uuid(GCL_Status& st, RPO_Uuid& out) const {
  return copy_out(st, family_uuid(), out);
}
const RPO_Uuid& RPO_VobRgyObjUpdateRep::family_uuid() const {
  return rpo_pending::value_or(m_new_family_uuid, m_family_uuid);
}

void RPO_VobRgyObjUpdateRep::set_uuid(const RPO_Uuid& uuid) { rpo_pending::set(m_new_uuid, uuid); }
// Being set is not enough: the pending uuid must also differ. With original u, setting u gives
// false and setting v gives true. The factory's modify relies on this to refuse a changed key.
bool RPO_VobRgyObjUpdateRep::uuid_modified() const { return m_new_uuid && *m_new_uuid != m_uuid; }
const RPO_Uuid& RPO_VobRgyObjUpdateRep::original_uuid() const { return m_uuid; }

void RPO_VobRgyObjUpdateRep::set_family_uuid(const RPO_Uuid& uuid) {
  rpo_pending::set(m_new_family_uuid, uuid);
}
bool RPO_VobRgyObjUpdateRep::family_uuid_modified() const {
  return m_new_family_uuid && *m_new_family_uuid != m_family_uuid;
}
const RPO_Uuid& RPO_VobRgyObjUpdateRep::original_family_uuid() const { return m_family_uuid; }

void RPO_VobRgyObjUpdateRep::set_host(const RPO_Host& host) { rpo_pending::set(m_new_host, host); }
bool RPO_VobRgyObjUpdateRep::host_modified() const { return m_new_host && *m_new_host != m_host; }
const RPO_Host& RPO_VobRgyObjUpdateRep::original_host() const { return m_host; }

void RPO_VobRgyObjUpdateRep::set_hpath(const GCL_String& hpath) {
  rpo_pending::set(m_new_hpath, hpath);
}
// Goes through the text helper, as the paths are strings, where the uuids and the host use their
// own comparison.
bool RPO_VobRgyObjUpdateRep::hpath_modified() const {
  return rpo_pending::text_modified(m_new_hpath, m_hpath);
}
const GCL_String& RPO_VobRgyObjUpdateRep::original_hpath() const { return m_hpath; }

void RPO_VobRgyObjUpdateRep::set_attributes(const GCL_StringList& attributes) {
  rpo_pending::set(m_new_attributes, attributes);
}
// Compared word by word, so setting an equal list is no modification, while reordering one is.
bool RPO_VobRgyObjUpdateRep::attributes_modified() const {
  return m_new_attributes && !same_words(*m_new_attributes, m_attributes);
}
const GCL_StringList& RPO_VobRgyObjUpdateRep::original_attributes() const { return m_attributes; }

// The attributes first, the one value whose copy can fail: a failure
// commits nothing.
void RPO_VobRgyObjUpdateRep::update() {
  if (m_new_attributes) RPO_RegistryEntryRep::set_attributes(*m_new_attributes);
  rpo_pending::commit(m_new_uuid, m_uuid);
  // Handed to the base's setter instead of commit, as the attributes are, so the base applies the
  // value itself.
  if (m_new_family_uuid) RPO_VobRegistryObjectRep::set_family_uuid(*m_new_family_uuid);
  rpo_pending::commit(m_new_host, m_host);
  rpo_pending::commit(m_new_hpath, m_hpath);
}
