// adm_ handles: one per successful lookup, counted for tests.
#include <string>

#include "adm.h"
#include "adm_test_hooks.h"
#include "imsg.h"

struct adm_handle_s {
  std::string name;
};

namespace {

long g_live = 0;
long g_freed = 0;
int g_fail_next = 0;

}  // namespace

namespace adm_test {

long live_handles() { return g_live; }
long freed_handles() { return g_freed; }
void fail_next_get(int code) { g_fail_next = code; }
void reset() {
  g_freed = 0;
  g_fail_next = 0;
}

}  // namespace adm_test

extern "C" {

int adm_get_handle(const char* name, adm_handle_t* handle) {
  if (!handle) return ADM_E_NO_NAME;
  *handle = nullptr;
  if (int code = g_fail_next) {
    g_fail_next = 0;
    imsg_print(IMSG_ERROR, "Unable to reach the administration service for \"%s\".\n", -1,
               name ? name : "");
    return code;
  }
  if (!name || !*name) {
    imsg_print(IMSG_ERROR, "No administration name given.\n", -1);
    return ADM_E_NO_NAME;
  }
  *handle = new adm_handle_s{name};
  ++g_live;
  return ADM_OK;
}

void adm_free_handle(adm_handle_t* handle) {
  if (!handle || !*handle) return;
  delete *handle;
  *handle = nullptr;
  --g_live;
  ++g_freed;
}

}  // extern "C"
