// cmd_: name resolution of the command library over the simulated VOB store.
#include "cmd.h"

#include "imsg.h"
#include "sim_call.h"
#include "sim_probe.h"
#include "world_cmd.h"

using sim_probe::arg;

// Resolves a typed name to its VOB, object id and meta-type through the simulated resolver. The
// out arguments are zeroed first and filled only on success, while flags1 and mode are merely
// recorded.
extern "C" int cmd_resolve_general(const char* name, int flags1, int mode, void*,
                                   vob_vob_h_t_struct** vob, unsigned int* dbid, void*,
                                   int* mtype, void*, void*, void*, void*) {
  SIM_RECORD(arg(name), arg(flags1), arg(mode));
  if (vob) *vob = nullptr;
  if (dbid) *dbid = 0;
  if (mtype) *mtype = 0;
  FAULT(__func__);
  if (!name || !vob || !dbid || !mtype) return CMD_E_BAD_ARGUMENT;
  sim::ResolvedObject found;
  int rc = sim::resolve_name(name, &found);
  // Only the resolver's not-found code is translated; other non-zero codes pass through unchanged.
  if (rc == sim::kNameNotFound) return CMD_E_NOT_FOUND;
  if (rc != 0) return rc;
  *vob = found.vob;
  *dbid = found.dbid;
  *mtype = found.mtype;
  return 0;
}
