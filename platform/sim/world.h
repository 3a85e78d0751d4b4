// The simulated world of libvelosim: one in-memory object that holds
// everything the simulated services hand out, one store per family. The
// family files (adm.cpp, vob_utl.cpp, vob_val.cpp, ...) only translate calls
// into operations on it, reaching a store through its shortcut (vobs(),
// registry(), ...), which is the store of world().
#pragma once

#include <memory>
#include <set>
#include <string>

#include "world_admin.h"
#include "world_registry.h"
#include "world_view.h"
#include "world_view_server.h"
#include "world_vob.h"
#include "world_vob_attr.h"
#include "world_vob_elem.h"
#include "world_vob_hlink.h"
#include "world_vob_obj.h"
#include "world_vob_type.h"

struct adm_handle_s {
  std::string name;
};

namespace sim {

class World {
 public:
  AdminWorld& admin() { return m_admin; }
  RegistryWorld& registry() { return m_registry; }
  ViewWorld& views() { return m_views; }
  ViewServerWorld& view_servers() { return m_view_servers; }
  VobWorld& vobs() { return m_vobs; }
  AttrWorld& attrs() { return m_attrs; }
  ElemWorld& elems() { return m_elems; }
  HlinkWorld& hlinks() { return m_hlinks; }
  ObjectWorld& objects() { return m_objects; }
  TypeWorld& types() { return m_types; }

  // Empties every store for the next test. Handles and value blocks still
  // live stay counted: the fixture reports them as leaks.
  void reset();

  // Administration handles: made by a lookup, released once.
  adm_handle_s* open_admin(const std::string& name);
  // False (and a misuse flagged) for a handle the world did not hand out or
  // already took back.
  bool close_admin(adm_handle_s* handle);
  long live_admin() const { return long(m_admin_handles.size()); }

  // Payload blocks of value records made by the value calls: a block is
  // handed out once and taken back once.
  void value_made(void* payload) { m_values.insert(payload); }
  // False (and a misuse flagged) for a block the world does not know.
  bool value_freed(void* payload);
  long live_values() const { return long(m_values.size()); }

 private:
  AdminWorld m_admin;
  RegistryWorld m_registry;
  ViewWorld m_views;
  ViewServerWorld m_view_servers;
  VobWorld m_vobs;
  AttrWorld m_attrs;
  ElemWorld m_elems;
  HlinkWorld m_hlinks;
  ObjectWorld m_objects;
  TypeWorld m_types;

  std::set<adm_handle_s*> m_admin_handles;
  std::set<void*> m_values;
};

// The one world, made on first use.
World& world();

}  // namespace sim
