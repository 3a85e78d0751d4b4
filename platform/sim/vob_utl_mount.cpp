// vob_utl_is_mounted_vob_pname: the mounted test over the world's mount table.
#include "imsg.h"
#include "sim_call.h"
#include "sim_probe.h"
#include "vob.h"
#include "world_registry.h"

extern "C" int vob_utl_is_mounted_vob_pname(const char* pname) {
  SIM_RECORD(sim_probe::arg(pname));
  // The test answers no code: a planned fault only prints its text.
  sim_probe::fault(__func__);
  const sim::RegistryWorld& w = sim::registry();
  if (!w.mounted_test_print.empty()) imsg_print(IMSG_ERROR, "%s", -1, w.mounted_test_print.c_str());
  return pname && w.mounts.count(pname) ? 1 : 0;
}
