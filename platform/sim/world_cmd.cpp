// The VOB store's side of cmd_resolve_general.
#include "world_cmd.h"

namespace sim {

// Until the VOB store holds objects, no name denotes one.
bool resolve_object(const std::string&, ResolvedObject*) { return false; }

}  // namespace sim
