// sim_test, view servers: the fixture's view of the servers' state.
#include "sim_test_view_server.h"

#include "world_view_server.h"

namespace sim_test {

// Setters here write through the reference that server() returns, while readers go through find()
// and give an empty or zero answer when it finds no state for the tag.
void set_config_spec(const std::string& tag, const std::string& text) {
  sim::view_servers().server(tag).spec = text;
}

std::string config_spec(const std::string& tag) {
  const sim::ServerState* s = sim::view_servers().find(tag);
  return s ? s->spec : std::string();
}

void set_freeze_state(const std::string& tag, int state) {
  sim::view_servers().server(tag).freeze = state;
}

void set_view_prop(const std::string& tag, int property, int value) {
  sim::view_servers().server(tag).props[property] = value;
}

int view_prop(const std::string& tag, int property) {
  const sim::ServerState* s = sim::view_servers().find(tag);
  if (!s) return 0;
  auto it = s->props.find(property);
  // A property that was not set reads as 0, so a test cannot tell it from one set to 0;
  // view_getprop answers the same way.
  return it == s->props.end() ? 0 : it->second;
}

std::vector<std::string> loaded_paths(const std::string& tag) {
  const sim::ServerState* s = sim::view_servers().find(tag);
  return s ? s->loaded : std::vector<std::string>();
}

long server_exits(const std::string& tag) {
  const sim::ServerState* s = sim::view_servers().find(tag);
  return s ? s->exits : 0;
}

}  // namespace sim_test
