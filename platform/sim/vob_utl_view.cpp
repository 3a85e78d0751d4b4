// vob_utl_get_view_from_path: which view holds a path, over the world.
#include <cerrno>

#include "imsg.h"
#include "sim_call.h"
#include "sim_probe.h"
#include "view.h"
#include "vob.h"
#include "world_view.h"

// Looks a path up in the world's view store and hands back the view's tag, uuid and snapshot flag,
// with the path split into root and rest. The texts are copied first, so uuid and is_snapshot are
// written just on success. A path outside every view gives VIEW_NO_VIEW.
extern "C" int vob_utl_get_view_from_path(const char* path, int quiet, size_t tag_len, char* tag,
                                          tbs_uuid_s* uuid, char* root, size_t root_len,
                                          char* rest, size_t rest_len, int* is_snapshot,
                                          int flags) {
  (void)flags;
  SIM_RECORD(sim_probe::arg(path), sim_probe::arg(quiet));
  if (tag && tag_len > 0) tag[0] = '\0';
  FAULT(__func__);
  if (!path || !tag) {
    if (!quiet) imsg_print(IMSG_ERROR, "VOB: missing argument to %s.\n", -1, __func__);
    return VIEW_E_BAD_ARGUMENT;
  }
  sim::ViewPlace place = sim::views().place(path);
  if (!place.view) return VIEW_NO_VIEW;
  if (!sim::copy_out(place.view->tag, tag, tag_len) || !sim::copy_out(place.root, root, root_len) ||
      !sim::copy_out(place.rest, rest, rest_len)) {
    int code = tbs_errno2status(ENAMETOOLONG);
    if (!quiet) imsg_print(IMSG_ERROR, "VOB: the view of \"%s\" does not fit: %s.\n", -1, path, tbs_strerror(code));
    // The tag may have been copied before root or rest proved too long, so it is emptied again.
    if (tag_len > 0) tag[0] = '\0';
    return code;
  }
  if (uuid) *uuid = place.view->uuid;
  if (is_snapshot) *is_snapshot = place.view->snapshot ? 1 : 0;
  return 0;
}
