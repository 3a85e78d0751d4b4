// What cmd_resolve_general asks of the VOB store: the object a name denotes.
#pragma once

#include <string>

struct vob_vob_h_t_struct;

namespace sim {

struct ResolvedObject {
  vob_vob_h_t_struct* vob = nullptr;
  unsigned dbid = 0;
  int mtype = 0;
};

// True, with the object, when name denotes an object of a VOB of the world.
bool resolve_object(const std::string& name, ResolvedObject* out);

}  // namespace sim
