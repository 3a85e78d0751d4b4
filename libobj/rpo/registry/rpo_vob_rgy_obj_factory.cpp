// RPO_VobRgyObjFactory: the VOB registry objects, cached by replica uuid.
#include "rpo_vob_rgy_obj_factory.h"

#include "gcl_imsg_redirect.h"
#include "imsg.h"
#include "rpo_msg_tables.h"
#include "rpo_rgy_replace.h"
#include "rpo_status_codes.h"

namespace {

// A plain object body with the values the update answers.
RPO_VobRegistryObject as_object(const RPO_VobRgyObjUpdate& update) {
  // The new body copies what the update answers, so later changes to the update do not reach it.
  return RPO_VobRegistryObject(new RPO_VobRegistryObjectRep(update));
}

// A plain object body with the update's original values.
RPO_VobRegistryObject original_object(const RPO_VobRgyObjUpdate& update) {
  // The originals are set as pending values on a fresh update and then flattened into a plain
  // body. For an update moving the host from a to b, the result has host a.
  RPO_VobRgyObjUpdate original;
  original.set_uuid(update.original_uuid());
  original.set_family_uuid(update.original_family_uuid());
  original.set_host(update.original_host());
  original.set_hpath(update.original_hpath());
  original.set_attributes(update.original_attributes());
  return as_object(original);
}

}  // namespace

// Keeps registry and cache in step: each change goes to the registry first and reaches the cache
// only if that succeeded. The factory owns m_cache, from here to the destructor.
RPO_VobRgyObjFactory::RPO_VobRgyObjFactory()
    : RPO_RgyFactory(RGY_KIND_VOB_OBJECT, RGY_KEY_REPLICA_UUID), m_cache(new RPO_VobRgyObjCache) {}

// The base is built anew from the kind and key field; from other only the cache is copied.
RPO_VobRgyObjFactory::RPO_VobRgyObjFactory(const RPO_VobRgyObjFactory& other)
    : RPO_RgyFactory(RGY_KIND_VOB_OBJECT, RGY_KEY_REPLICA_UUID),
      m_cache(rpo_rgy::copy_cache(other.m_cache)) {}

RPO_VobRgyObjFactory& RPO_VobRgyObjFactory::operator=(const RPO_VobRgyObjFactory& other) {
  if (this == &other) return *this;
  // The base assignment is passed in as a callback, so the helper runs it together with the
  // cache's replacement.
  rpo_rgy::assign_with_cache(m_cache, other.m_cache, [&] { RPO_RgyFactory::operator=(other); });
  return *this;
}

RPO_VobRgyObjFactory::~RPO_VobRgyObjFactory() { delete m_cache; }

GCL_Status& RPO_VobRgyObjFactory::find(GCL_Status& st, const RPO_Uuid& uuid,
                                       RPO_VobRegistryObject& out, bool ask_registry) const {
  // The shared helper works on a non-const factory, hence the cast in a const method.
  return rpo_rgy::find(const_cast<RPO_VobRgyObjFactory&>(*this), *m_cache, st, uuid, out,
                       ask_registry);
}

GCL_Status& RPO_VobRgyObjFactory::list(GCL_Status& st, RPO_VobRegistryObjectList& out) const {
  return rpo_rgy::list(const_cast<RPO_VobRgyObjFactory&>(*this), *m_cache, st, out);
}

GCL_Status& RPO_VobRgyObjFactory::create(GCL_Status& st, RPO_VobRgyObjUpdate& update) {
  add_registry_entry(st, update);
  if (!st.is_ok()) return st.must_check();
  // Taken as a separate body before the update commits, so the cached object and the caller's
  // update do not share state.
  RPO_VobRegistryObject object = as_object(update);
  update.update();
  add_cache_entry(st, object);
  return st.must_check();
}

GCL_Status& RPO_VobRgyObjFactory::modify(GCL_Status& st, RPO_VobRgyObjUpdate& update) {
  GCL_ImsgRedirect redirect(st);
  // The uuid is the key in both the registry and the cache, so it cannot change in place. Setting
  // the same uuid again does not count as modified and passes.
  if (update.uuid_modified()) {
    imsg_print(IMSG_ERROR, &_rpo_registry_rpo_msg_table, RPO_REGISTRY_MSG_REPLICA_ID_CHANGE,
               update.original_uuid().str().c_str(), update.uuid().str().c_str());
    st.set(RPO_E_WRONG_KIND);
    return st;
  }
  GCL_String key = update.uuid().str();
  // No region is given: the null stands where the tag factory passes its region name.
  if (!rpo_rgy::replace(*this, st, nullptr, RGY_KEY_REPLICA_UUID, key, update,
                        original_object(update), "VOB registry object", key))
    return st.must_check();
  RPO_VobRegistryObject cached;
  find(st, update.uuid(), cached, true);
  if (!st.is_ok()) return st.must_check();
  // The cached object takes the pending values before the update commits them as its own
  // originals.
  cached.update(update);
  update.update();
  return st.must_check();
}

GCL_Status& RPO_VobRgyObjFactory::remove(GCL_Status& st, const RPO_VobRegistryObject& object) {
  GCL_ImsgRedirect redirect(st);
  int rc = rgy_remove_by_string(RGY_KIND_VOB_OBJECT, 0, nullptr, RGY_KEY_REPLICA_UUID,
                                object.uuid().str().c_str());
  // When the registry refuses, the cache entry stays.
  if (rc != 0) {
    st.set(rc);
    return st;
  }
  remove_cache_entry(st, object);
  return st.must_check();
}

void RPO_VobRgyObjFactory::flush_cache() { clear_cache(); }

void RPO_VobRgyObjFactory::clear_cache() {
  m_cache->Clear();
  forget_unreadable();
  // An empty cache must not be taken for an empty registry; while this flag is set,
  // add_cache_entry binds nothing.
  m_rebuild_cache = true;
}

void RPO_VobRgyObjFactory::construct_entry(GCL_Status& st, rgy_entry_h_t_struct* const& entry,
                                           RPO_RegistryEntry& out) {
  out = RPO_VobRegistryObject(st, entry);
}

void RPO_VobRgyObjFactory::add_cache_entry(GCL_Status& st, const RPO_RegistryEntry& entry) {
  // Skipping is reported as success, so a create whose registry entry was written does not fail
  // for want of a cache.
  if (m_rebuild_cache) {
    st.set_ok();
    return;
  }
  RPO_VobRegistryObject object(st, entry);
  if (st.is_ok()) m_cache->Bind(object.uuid(), object);
}

void RPO_VobRgyObjFactory::remove_cache_entry(GCL_Status& st, const RPO_RegistryEntry& entry) {
  RPO_VobRegistryObject object(st, entry);
  if (!st.is_ok()) return;
  m_cache->Unbind(object.uuid());
  // The uuid is also dropped from the unreadable entries, so no note of it outlives the removed
  // object.
  forget_unreadable(object.uuid().str());
}
