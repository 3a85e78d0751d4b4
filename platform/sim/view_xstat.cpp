// view_get_xstat, view_lget_xstat_credmap: the status of a place in a view,
// read for real below the view's directory, or from the VOB store for an
// object of a VOB mounted there.
#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "imsg.h"
#include "sim_call.h"
#include "sim_probe.h"
#include "view.h"
#include "world_view.h"
#include "world_vob.h"

using sim_probe::arg;

namespace {

int xstat(const char* call, const char* path, view_xstat_s* out, tbs_uuid_s* view) {
  if (!path || !out) {
    imsg_print(IMSG_ERROR, "View: %s: a missing argument.\n", -1, call);
    return VIEW_E_BAD_ARGUMENT;
  }
  // Splits the path into its view and the rest below the view's root; the rest is what the VOB
  // store is asked for. A path outside the views gives VIEW_NO_VIEW without a message.
  sim::ViewPlace place = sim::views().place(path);
  if (!place.view) return VIEW_NO_VIEW;
  // The result is built in a local and copied out at the end, so a failure leaves *out unchanged.
  // Zeroing it first gives fields that are not set here a defined value.
  view_xstat_s x;
  std::memset(&x, 0, sizeof x);
  const sim::SimVobObject* object = sim::vobs().object_at(place.rest);
  tbs_fstat_db_s st;
  int error = 0;
  // A failed status read is an error only if the VOB store has no object there either. A stored
  // object without a file succeeds, with its type set and x.st left zero.
  if (tbs_get_fstat_db(path, 0, &st, &error) == 0) {
    x.st = st;
  } else if (!object) {
    imsg_print(IMSG_ERROR, "View: %s: cannot read \"%s\" (%d).\n", -1, call, path, error);
    return error;
  }
  // The type of a VOB object outranks what the file looks like; the file mode decides for
  // view-private places.
  if (object) x.mtype = object->mtype;
  else if (S_ISDIR(x.st.mode)) x.mtype = VOB_MTYPE_VIEW_PRIVATE_DIRECTORY;
  else if (S_ISLNK(x.st.mode)) x.mtype = VOB_MTYPE_VIEW_PRIVATE_LINK;
  else x.mtype = VOB_MTYPE_VIEW_PRIVATE_FILE;
  *out = x;
  if (view) *view = place.view->uuid;
  return 0;
}

}  // namespace

extern "C" {

int view_get_xstat(const char* path, int flags, view_xstat_s* xs, tbs_oid_s* spare,
                   tbs_uuid_s* view, int32_t* word, tbs_uuid_s* uuid2) {
  SIM_CALL(arg(path), arg(flags));
  int rc = xstat(__func__, path, xs, view);
  // The extra outputs are zeroed on success and left alone on failure.
  if (rc == 0) {
    if (spare) std::memset(spare, 0, sizeof *spare);
    if (word) *word = 0;
    if (uuid2) std::memset(uuid2, 0, sizeof *uuid2);
  }
  return rc;
}

int view_lget_xstat_credmap(const char* path, int flags, view_xstat_s* xs, void* a, void* b,
                            void* c, void* d) {
  (void)a, (void)b, (void)c, (void)d;
  SIM_CALL(arg(path), arg(flags));
  return xstat(__func__, path, xs, nullptr);
}

}  // extern "C"
