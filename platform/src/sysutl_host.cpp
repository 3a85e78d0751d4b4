// Host identity of the stand-in.
#include "sysutl.h"

#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>

#include "sim_probe.h"
#include "sim_test_registry.h"

extern "C" int sysutl_myhostid(void) {
  if (const char *v = std::getenv("SYSUTL_HOSTID")) {
    if (*v) {
      char *end = nullptr;
      errno = 0;
      unsigned long long n = std::strtoull(v, &end, 0);
      // A bad override is ignored rather than half-read.
      if (errno == 0 && end && *end == '\0' && n <= UINT32_MAX) return int(uint32_t(n));
    }
  }
  return int(uint32_t(gethostid()));
}

// The local host name: the system's, unless a test has set one.
namespace {
struct HostName {
  bool overridden = false;
  std::string name;
  std::string system;
};
HostName &host_name() {
  static HostName *state = new HostName;  // outlives every unit's statics
  return *state;
}
struct HostHooks {
  HostHooks() { sim_probe::on_reset([] { host_name().overridden = false; }); }
} host_hooks;
}  // namespace

namespace sim_test {
void set_local_host(const std::optional<std::string> &name) {
  host_name().overridden = name.has_value();
  host_name().name = name.value_or("");
}
}  // namespace sim_test

extern "C" const char *sysutl_myhostname(void) {
  HostName &h = host_name();
  if (h.overridden) return h.name.c_str();
  char buf[256];
  if (gethostname(buf, sizeof buf) != 0) return "UnknownHost";
  buf[sizeof buf - 1] = '\0';
  if (!*buf) return "UnknownHost";
  h.system = buf;
  return h.system.c_str();
}
