// ks: front-end switches read from the environment.
#include <cstdlib>
#include <cstring>

#include "ks.h"

namespace {
// Set, non-empty and not "0".
bool env_on(const char *name) {
  const char *v = std::getenv(name);
  return v && *v && std::strcmp(v, "0") != 0;
}
}  // namespace

extern "C" {

void ks_system_init(void) {}

int ks_web_gui(void) { return env_on("KS_WEB_GUI") ? 1 : 0; }

int ks_force_gui(const char *display_name) {
  (void)display_name;
  return env_on("KS_FORCE_GUI") ? 1 : 0;
}

}  // extern "C"
