// RPO_VobFactory: VOB creation (VOB library first, registry second) and
// removal (the VOB, then its registry object and every tag naming it).
#include "rpo_vob_factory.h"

#include "gcl_imsg_redirect.h"
#include "gcl_pathname.h"
#include "gcl_string_list.h"
#include "rpo_host.h"
#include "rpo_object_id.h"
#include "rpo_uuid.h"
#include "rpo_vob_registry.h"
#include "rpo_vob_registry_object.h"
#include "rpo_vob_rgy_obj_update.h"

// Creates and removes VOBs through the VOB library and an RPO_VobRegistry that the factory owns.
// Both create forms end in common_create: one derives the host and paths from a storage pathname,
// the other takes them as given. Each later step depends on the status of the one before, and the
// first failure ends the call with its code in st.
RPO_VobFactory::RPO_VobFactory(GCL_Status& st) : m_registry(new RPO_VobRegistry(st)) {}

// Allocates its own copy of the registry, so the destructor can delete m_registry whichever
// constructor ran.
RPO_VobFactory::RPO_VobFactory(GCL_Status& st, const RPO_VobRegistry& registry)
    : m_registry(new RPO_VobRegistry(registry)) {
  st.set_ok();
}

RPO_VobFactory::~RPO_VobFactory() { delete m_registry; }

void RPO_VobFactory::create(GCL_Status& st, vob_vob_type_t type, const GCL_String& storage,
                            const GCL_String& text, RPO_Vob& vob, RPO_VobRegistryObject& object) {
  GCL_Pathname path(storage);
  GCL_String host;
  GCL_Pathname local, global;
  // Only the directory part is split into host, local and global path; the leaf is added to both
  // paths afterwards. With "/" as separator, a leaf a.vbs whose directory cannot be located gives
  // /a.vbs for both.
  path.dirname().components(host, local, global);
  // A directory that cannot be located leaves both paths empty: they start
  // at the root then, so the library never registers a relative leaf.
  const GCL_Pathname root{GCL_String(GCL_Pathname::separator())};
  if (local.path().length() == 0) local = root;
  if (global.path().length() == 0) global = root;
  GCL_Pathname leaf = path.basename();
  local.append_path(leaf);
  global.append_path(leaf);
  common_create(st, type, host, local.path(), global.path(), text, vob, object);
}

void RPO_VobFactory::create(GCL_Status& st, vob_vob_type_t type, const GCL_String& host,
                            const GCL_String& host_path, const GCL_String& global_path,
                            const GCL_String& text, RPO_Vob& vob, RPO_VobRegistryObject& object) {
  common_create(st, type, host, host_path, global_path, text, vob, object);
}

void RPO_VobFactory::common_create(GCL_Status& st, vob_vob_type_t type, const GCL_String& host,
                                   const GCL_String& host_path, const GCL_String& global_path,
                                   const GCL_String& text, RPO_Vob& vob,
                                   RPO_VobRegistryObject& object) {
  GCL_ImsgRedirect redirect(st);
  // The ids are made before the VOB, since the library takes them as object ids and the registry
  // object below takes the same two as uuids.
  RPO_Uuid family(RPO_Uuid::ID_NEW), replica(RPO_Uuid::ID_NEW);
  RPO_ObjectId family_oid(family), replica_oid(replica);
  vob_vob_h_t_struct* handle = nullptr;
  int rc = vob_ob_create_fl(global_path.c_str(), host.c_str(), host_path.c_str(),
                            &family_oid.value(), &replica_oid.value(), 0, type, 1, 0x7FFFFFFF,
                            text.c_str(), &handle);
  if (rc != 0) {
    st.set(rc);
    return;
  }
  // The raw handle is wrapped straight away. If that fails, vob goes back to the null handle and
  // nothing is registered.
  vob = RPO_Vob(st, handle);
  if (!st.is_ok()) {
    vob = RPO_Vob();
    return;
  }
  RPO_VobRgyObjUpdate update;
  RPO_Host host_handle(st, host);
  if (!st.is_ok()) return;
  update.set_uuid(replica);
  update.set_family_uuid(family);
  update.set_host(host_handle);
  update.set_hpath(host_path);
  // Only these two types set an attribute: VOB_VOB_TYPE_PVOB gives "pvob" and the other "sumvob".
  // Other types leave the attributes of update untouched.
  if (type == VOB_VOB_TYPE_PVOB || type == VOB_VOB_TYPE_SUMVOB) {
    GCL_StringList attributes(32);
    attributes.Append(GCL_String(type == VOB_VOB_TYPE_PVOB ? "pvob" : "sumvob"));
    update.set_attributes(attributes);
  }
  m_registry->create_object(st, update);
  // The caller's object changes only once the registry has accepted the update.
  if (st.is_ok()) object = update;
}

void RPO_VobFactory::remove(GCL_Status& st, RPO_Vob& vob) {
  GCL_ImsgRedirect redirect(st);
  // The VOB library is given the place of the handle, not a copy.
  int rc = vob_ob_delete_user(const_cast<vob_vob_h_t_struct**>(&vob.handle()), 1);
  // A VOB that the library does not delete keeps its registry entries, because the call ends
  // before the registry is touched.
  if (rc != 0) {
    st.set(rc);
    return;
  }
  RPO_VobRegistryObject object;
  // The registry object is found by replica id, the one common_create stored with set_uuid.
  m_registry->object(st, vob.replica_oid().uuid(), object, true);
  if (!st.is_ok()) return;
  m_registry->force_remove_object(st, object);
}
