// rgy_: removal by key text, the server host and the password check.
#include <string>

#include "imsg.h"
#include "rgy.h"
#include "sim_call.h"
#include "sim_probe.h"
#include "world_admin.h"
#include "world_registry.h"

using sim_probe::arg;

namespace {

// Removes registry entries by key text and answers for the server host and the password. The
// removal works on the world's entry list directly, with matches() as its test, while the other
// two calls read the admin world that the fixture sets up.
bool matches(const sim::RgyWorldEntry& e, long kind, const char* region, rgy_key_t key,
             const std::string& text) {
  if (e.kind != kind) return false;
  // A null region accepts every entry; otherwise the entry needs a region field that holds text
  // and equals it.
  if (region) {
    auto r = e.fields.find(RGY_KEY_REGION);
    if (r == e.fields.end() || r->second.is_uuid || r->second.text != region) return false;
  }
  auto f = e.fields.find(key);
  return f != e.fields.end() && f->second.text == text;
}

}  // namespace

extern "C" {

int rgy_remove_by_string(long kind, int flags, const char* region, rgy_key_t key,
                         const char* text) {
  (void)flags;
  SIM_CALL(arg(kind), arg(region), arg(int(key)), arg(text));
  sim::registry().delay();
  std::string wanted = text ? text : "";
  auto& entries = sim::registry().entries;
  size_t before = entries.size();
  // erase returns the entry after the removed one, so the iterator moves on only when nothing was
  // erased. All matching entries go, not just the first.
  for (auto it = entries.begin(); it != entries.end();)
    it = matches(*it, kind, region, key, wanted) ? entries.erase(it) : it + 1;
  sim::registry().changed();
  // An unchanged size is how a removal without a match is noticed.
  if (entries.size() == before) {
    imsg_print(IMSG_ERROR, "Registry: no entry of kind %ld with \"%s\" to remove.\n", -1, kind,
               wanted.c_str());
    return RGY_NOT_FOUND;
  }
  return 0;
}

int rgy_get_server_host(int which, int flags, const char** name) {
  (void)flags;
  SIM_CALL(arg(which));
  if (!name) return RGY_E_BAD_ARGUMENT;
  const auto& server = sim::admin().server_host;
  if (!server) {
    imsg_print(IMSG_ERROR, "Registry: no registry server host is configured.\n", -1);
    return RGY_E_NO_SERVER;
  }
  *name = server->c_str();
  return 0;
}

int rgy_chk_access(int which, int flags, const char* password) {
  (void)flags;
  // The recorder keeps the password for the fixture; nothing prints it.
  SIM_CALL(arg(which), arg(password));
  const auto& wanted = sim::admin().password;
  // With no password configured every attempt is refused; the order of the tests keeps both null
  // cases from being dereferenced.
  if (!password || !wanted || *wanted != password) return RGY_E_REFUSED;
  return 0;
}

}  // extern "C"
