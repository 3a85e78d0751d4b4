// The simulated world, and its counters as the fixture sees them.
#include "world.h"

#include "sim_probe.h"

namespace sim {

// Holds the one world and gives each store a shortcut that goes through it. erase_object and
// rename_object carry a change to one object through the stores that keep data about it. The world
// also tracks live handles and payload blocks, and the registration at the end gives the probe the
// reset and both counters.
World& world() {
  static World* w = new World;  // outlives every unit's statics
  return *w;
}

AdminWorld& admin() { return world().admin(); }
RegistryWorld& registry() { return world().registry(); }
ViewWorld& views() { return world().views(); }
ViewServerWorld& view_servers() { return world().view_servers(); }
VobWorld& vobs() { return world().vobs(); }
AttrWorld& attrs() { return world().attrs(); }
ElemWorld& elems() { return world().elems(); }
HlinkWorld& hlinks() { return world().hlinks(); }
ObjectWorld& objects() { return world().objects(); }
TypeWorld& types() { return world().types(); }

void erase_object(SimVob& vob, uint32_t dbid) {
  auto it = vob.objects.find(dbid);
  // The meta-type is read from the object's own entry, so this has to come before the erase below.
  if (it != vob.objects.end() && it->second.mtype == VOB_MTYPE_LABEL_TYPE)
    elems().forget_label_type(vob, dbid);
  vob.objects.erase(dbid);
  objects().forget(vob, dbid);
  types().forget(vob, dbid);
  attrs().forget(vob, dbid);
  hlinks().forget_type(vob, dbid);
  elems().forget(vob, dbid);
}

void rename_object(SimVob& vob, uint32_t dbid, const std::string& name) {
  SimObjectExtra& x = objects().extra(vob, dbid);
  x.named = true;
  x.name = name;
  types().rename(vob, dbid, name);
}

void World::reset() {
  m_admin.reset();
  m_registry.reset();
  m_views.reset();
  m_view_servers.reset();
  m_vobs.reset();
  m_attrs.reset();
  m_elems.reset();
  m_hlinks.reset();
  m_objects.reset();
  m_types.reset();
}

adm_handle_s* World::open_admin(const std::string& name) {
  auto* h = new adm_handle_s{name};
  m_admin_handles.insert(h);
  return h;
}

bool World::close_admin(adm_handle_s* handle) {
  // The erase is both lookup and removal: a second close of one handle removes nothing and never
  // reaches the delete.
  if (m_admin_handles.erase(handle) == 0) {
    sim_probe::misuse("adm_free_handle: a handle that is not live");
    return false;
  }
  delete handle;
  return true;
}

// Drops the record alone; the block itself is freed by the caller, after a true answer.
bool World::value_freed(void* payload) {
  if (m_values.erase(payload) == 0) {
    sim_probe::misuse("vob_val_free_value: a payload that is not live");
    return false;
  }
  return true;
}

namespace {
const bool g_registered = [] {
  sim_probe::on_reset([] { world().reset(); });
  sim_probe::counter("adm.handles", [] { return world().live_admin(); });
  sim_probe::counter("vob.values", [] { return world().live_values(); });
  return true;
}();
}  // namespace

}  // namespace sim
