// mntrpc_chk_tag_priv: may the caller change public VOB tags?
#include "imsg.h"
#include "mntrpc.h"
#include "sim_call.h"
#include "sim_probe.h"
#include "world_admin.h"

using sim_probe::arg;

extern "C" {

int mntrpc_chk_tag_priv(const char* password, int flags) {
  // The recorder keeps the password for the fixture; nothing prints it.
  SIM_CALL(arg(password), arg(flags));
  const auto& wanted = sim::admin().password;
  if (!password || !wanted || *wanted != password) {
    imsg_print(IMSG_ERROR, "Not privileged to change public VOB tags.\n", -1);
    return MNTRPC_E_NOT_PRIVILEGED;
  }
  return 0;
}

}  // extern "C"
