// adm_: administration handles, one per successful lookup.
#include "adm.h"
#include "imsg.h"
#include "sim_call.h"
#include "sim_probe.h"
#include "world.h"

extern "C" {

// Hands out administration handles opened in the simulated world and takes them back. A handle is
// opened only after the planned-fault check and the name check have passed, and a failure at
// either leaves the caller's handle null.
int adm_get_handle(const char* name, adm_handle_t* handle) {
  SIM_RECORD(sim_probe::arg(name));
  if (!handle) return ADM_E_NO_NAME;
  *handle = nullptr;
  if (int code = sim_probe::fault(__func__)) {
    imsg_print(IMSG_ERROR, "Unable to reach the administration service for \"%s\".\n", -1,
               name ? name : "");
    return code;
  }
  if (!name || !*name) {
    imsg_print(IMSG_ERROR, "No administration name given.\n", -1);
    return ADM_E_NO_NAME;
  }
  *handle = sim::world().open_admin(name);
  return ADM_OK;
}

// Nulls the caller's handle after closing it, so a second call through the same variable returns
// early instead of closing twice.
void adm_free_handle(adm_handle_t* handle) {
  SIM_RECORD(sim_probe::arg(handle ? *handle : nullptr));
  if (!handle || !*handle) return;
  sim::world().close_admin(*handle);
  *handle = nullptr;
}

}  // extern "C"
