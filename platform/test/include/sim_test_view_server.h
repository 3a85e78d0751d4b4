// sim_test, view servers: what the server of each view keeps, changed and
// read behind the library's back. A view's server state is made on first
// use and dropped by reset(). Live counters: "view.servers" (server
// handles), "ws.handles" (snapshot handles), "ws.scopes" (scope arrays).
#pragma once

#include <string>
#include <vector>

#include "sim_test.h"

namespace sim_test {

SIM_TEST_API void set_config_spec(const std::string& tag, const std::string& text);
SIM_TEST_API std::string config_spec(const std::string& tag);
SIM_TEST_API void set_freeze_state(const std::string& tag, int state);
SIM_TEST_API void set_view_prop(const std::string& tag, int property, int value);
SIM_TEST_API int view_prop(const std::string& tag, int property);
// The paths ws_load_scopes loaded into the view, oldest first.
SIM_TEST_API std::vector<std::string> loaded_paths(const std::string& tag);
// How many times view_server_exit stopped the view's server.
SIM_TEST_API long server_exits(const std::string& tag);

}  // namespace sim_test
