// adm_clnt_list_: the administration service's client lists.
#include "adm.h"
#include "imsg.h"
#include "sim_call.h"
#include "sim_probe.h"
#include "world_admin.h"

using sim_probe::arg;

extern "C" {

// Hands out an array of client entries for a registry server host and takes it back. The out
// arguments are cleared before any check, so a failed get leaves count 0 and a null array.
int adm_clnt_list_get(const char* server, int flags, int* count, clnt_entry_s** entries) {
  (void)flags;
  SIM_RECORD(arg(server));
  if (count) *count = 0;
  if (entries) *entries = nullptr;
  if (!count || !entries) return ADM_E_NO_NAME;
  FAULT(__func__);
  if (!server || !*server) {
    imsg_print(IMSG_ERROR, "No registry server host given.\n", -1);
    return ADM_E_NO_NAME;
  }
  *entries = sim::admin().new_client_list(server, count);
  return ADM_OK;
}

int adm_clnt_list_free(int count, clnt_entry_s** entries) {
  (void)count;
  SIM_RECORD(arg(entries ? (const void*)*entries : nullptr));
  // Nothing to free counts as success, and returns before the fault plan is consulted.
  if (!entries || !*entries) return ADM_OK;
  int code = sim_probe::fault(__func__);  // a planned failure still frees
  // If the world refuses the array, the caller's pointer stays as it was; a planned code wins over
  // ADM_E_NO_NAME.
  if (!sim::admin().free_client_list(*entries)) return code ? code : ADM_E_NO_NAME;
  *entries = nullptr;
  return code;
}

}  // extern "C"
