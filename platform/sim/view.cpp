// view_: the view client over the simulated world.
#include "view.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>

#include "imsg.h"
#include "sim_call.h"
#include "sim_probe.h"
#include "world_view.h"

using sim_probe::arg;

namespace {

int too_long() { return tbs_errno2status(ENAMETOOLONG); }

// Fills the out arguments of the view-info calls from one view.
int view_info(const sim::SimView& v, const std::string& root, char* tag, size_t tag_len,
              tbs_uuid_s* uuid, char* root_buf, size_t root_len, int* is_snapshot, char* host,
              size_t host_len) {
  // The tag buffer is the one output a caller must supply; uuid and is_snapshot may be null.
  if (!tag) return VIEW_E_BAD_ARGUMENT;
  // The strings are copied in the order tag, root, host, and the first that does not fit ends the
  // call. Earlier buffers may then be filled already, while uuid and is_snapshot are still
  // untouched.
  if (!sim::copy_out(v.tag, tag, tag_len) || !sim::copy_out(root, root_buf, root_len) ||
      !sim::copy_out(v.host, host, host_len))
    return too_long();
  if (uuid) *uuid = v.uuid;
  if (is_snapshot) *is_snapshot = v.snapshot ? 1 : 0;
  return 0;
}

// One path component: what may be put below the view root.
bool single_name(const char* tag) {
  // A null or empty tag, one with a slash, and the two dot names are refused, so the name cannot
  // lead out of the directory it is put in. "a/b" fails; "..x" is an ordinary name and passes.
  return tag && *tag && !strchr(tag, '/') && strcmp(tag, ".") != 0 && strcmp(tag, "..") != 0;
}

// Prints and returns the code together, so that callers can end with a single return.
int unknown(const char* call, const char* tag) {
  imsg_print(IMSG_ERROR, "View: %s: no view with the tag \"%s\".\n", -1, call, tag);
  return VIEW_E_UNKNOWN_TAG;
}

}  // namespace

extern "C" {

int view_ws_is_ws_tag(const char* tag, int* answer) {
  SIM_CALL(arg(tag));
  if (!tag || !answer) return VIEW_E_BAD_ARGUMENT;
  // An answer planted by set_ws_answer wins, even a 0 on a snapshot view. Without one, the answer
  // is 1 for a snapshot view and 0 otherwise.
  const sim::SimView* v = sim::views().by_tag(tag);
  if (!v) return unknown(__func__, tag);
  *answer = v->ws_answer ? *v->ws_answer : (v->snapshot ? 1 : 0);
  return 0;
}

int view_current_view_info(char* tag, size_t tag_len, tbs_uuid_s* uuid, char* root,
                           size_t root_len, int* is_snapshot, char* host, size_t host_len,
                           int flags) {
  (void)flags;
  SIM_RECORD(arg(long(tag_len)));
  // The tag is emptied before the fault point and the early returns, so a caller that gets
  // VIEW_NO_VIEW finds an empty string and not old contents.
  if (tag && tag_len > 0) tag[0] = '\0';
  FAULT(__func__);
  sim::ViewWorld& w = sim::views();
  // Having no set view is an ordinary answer, so it returns a code without a message. A set tag
  // whose view is gone is answered the same way below.
  if (!w.set_view) return VIEW_NO_VIEW;
  const sim::SimView* v = w.by_tag(*w.set_view);
  if (!v) return VIEW_NO_VIEW;
  return view_info(*v, w.directory(*v), tag, tag_len, uuid, root, root_len, is_snapshot, host,
                   host_len);
}

int view_cdview_view_info(char* tag, size_t tag_len, tbs_uuid_s* uuid, char* root,
                          size_t root_len, int* is_snapshot, char* host, size_t host_len,
                          int flags) {
  (void)flags;
  SIM_RECORD(arg(long(tag_len)));
  if (tag && tag_len > 0) tag[0] = '\0';
  FAULT(__func__);
  char cwd[PATH_MAX];
  if (!getcwd(cwd, sizeof cwd)) {
    // errno is turned into a code before printing, which could change it.
    int code = tbs_errno2status(errno);
    imsg_print(IMSG_ERROR, "View: cannot read the working directory: %s.\n", -1,
               tbs_strerror(code));
    return code;
  }
  // The root reported is the one found for the working directory, whereas view_current_view_info
  // asks the world for the view's directory.
  sim::ViewPlace place = sim::views().place(cwd);
  if (!place.view) return VIEW_NO_VIEW;
  return view_info(*place.view, place.root, tag, tag_len, uuid, root, root_len, is_snapshot, host,
                   host_len);
}

int view_register_view_tag(const char* tag, int flags) {
  (void)flags;
  SIM_CALL(arg(tag), arg(flags));
  // The shape of the tag is checked before the lookup, and so before a directory is made for it.
  if (!single_name(tag)) {
    imsg_print(IMSG_ERROR, "View: \"%s\" is not a view tag.\n", -1, tag ? tag : "");
    return VIEW_E_BAD_ARGUMENT;
  }
  sim::ViewWorld& w = sim::views();
  sim::SimView* v = w.by_tag(tag);
  if (!v) return unknown(__func__, tag);
  // A snapshot view needs no directory made here; registering it just sets the flag.
  if (!v->snapshot) {
    std::string dir = w.directory(*v);
    // An existing entry counts as success, so registering twice works. With an empty path mkdir is
    // skipped and errno means nothing, which is why ENOENT is put in its place below.
    if (dir.empty() || (mkdir(dir.c_str(), 0755) != 0 && errno != EEXIST)) {
      int code = tbs_errno2status(dir.empty() ? ENOENT : errno);
      imsg_print(IMSG_ERROR, "View: cannot make the view directory of \"%s\": %s.\n", -1, tag,
                 tbs_strerror(code));
      return code;
    }
  }
  // Set last, so a failed mkdir leaves the flag as it was.
  v->registered = true;
  return 0;
}

int view_set_current_view_chdir(const char* tag) {
  SIM_CALL(arg(tag));
  if (!tag) return VIEW_E_BAD_ARGUMENT;
  sim::ViewWorld& w = sim::views();
  sim::SimView* v = w.by_tag(tag);
  if (!v) return unknown(__func__, tag);
  std::string dir = w.directory(*v);
  // chdir moves the whole process, so later relative paths and view_cdview_view_info see the new
  // place.
  if (dir.empty() || chdir(dir.c_str()) != 0) {
    int code = tbs_errno2status(dir.empty() ? ENOENT : errno);
    imsg_print(IMSG_ERROR, "View: cannot change into the view \"%s\": %s.\n", -1, tag,
               tbs_strerror(code));
    return code;
  }
  // The set view changes only after chdir has worked; on failure both the working directory and
  // the set view stay as they were.
  w.set_view = v->tag;
  return 0;
}

}  // extern "C"
