// The simulated world of libvelosim: one in-memory object that holds
// everything the simulated services hand out. The family files (adm.cpp,
// vob_utl.cpp, vob_val.cpp, ...) only translate calls into operations on it.
#pragma once

#include <memory>
#include <set>
#include <string>

struct adm_handle_s {
  std::string name;
};

namespace sim {

class World {
 public:
  // Administration handles: made by a lookup, released once.
  adm_handle_s* open_admin(const std::string& name);
  // False (and a misuse flagged) for a handle the world did not hand out or
  // already took back.
  bool close_admin(adm_handle_s* handle);
  long live_admin() const { return long(m_admin.size()); }

  // Payload blocks of value records made by the value calls: a block is
  // handed out once and taken back once.
  void value_made(void* payload) { m_values.insert(payload); }
  // False (and a misuse flagged) for a block the world does not know.
  bool value_freed(void* payload);
  long live_values() const { return long(m_values.size()); }

 private:
  std::set<adm_handle_s*> m_admin;
  std::set<void*> m_values;
};

World& world();

}  // namespace sim
