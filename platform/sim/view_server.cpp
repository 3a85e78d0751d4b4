// view_: the server calls of the view client over the simulated world.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "imsg.h"
#include "sim_call.h"
#include "sim_probe.h"
#include "view.h"
#include "world_view.h"
#include "world_view_server.h"

using sim_probe::arg;

namespace {

int unknown_server_tag(const char* call, const std::string& tag) {
  imsg_print(IMSG_ERROR, "View: %s: no view with the tag \"%s\".\n", -1, call, tag.c_str());
  return VIEW_E_UNKNOWN_TAG;
}

// The view a live handle reaches, or a code (and a message).
int reach(const char* call, view_server_handle* h, sim::SimView** view) {
  // The handle is checked before h->tag is read, because a null or closed handle must not be
  // dereferenced.
  if (!sim::view_servers().live_server(h, call)) {
    imsg_print(IMSG_ERROR, "View: %s: no view server handle.\n", -1, call);
    return VIEW_E_BAD_HANDLE;
  }
  *view = sim::views().by_tag(h->tag);
  // A handle holds a tag and no pointer to the view, so it can still be live when the view is
  // gone. That case gives the unknown-tag code and leaves *view null.
  return *view ? 0 : unknown_server_tag(call, h->tag);
}

int file_failure(const char* what, const char* path) {
  // errno is read first, before the message printing can change it.
  int code = tbs_errno2status(errno);
  imsg_print(IMSG_ERROR, "View: cannot %s the config spec file \"%s\": %s.\n", -1, what,
             path ? path : "", tbs_strerror(code));
  return code;
}

// Repeats write until the whole text is out, as one call may take less than it was given. If 4 of
// 10 bytes go out, the next call starts at byte 4 with 6 left. An interrupted call is repeated,
// and an empty text succeeds without a write.
bool write_all(int fd, const std::string& text) {
  size_t done = 0;
  while (done < text.size()) {
    ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += size_t(n);
  }
  return true;
}

}  // namespace

extern "C" {

int view_get_handle_by_tag(const char* tag, int flags, view_server_handle** server) {
  SIM_RECORD(arg(tag), arg(flags));
  // Cleared before the fault point, so that a failing call leaves a null handle behind and not an
  // old one.
  if (server) *server = nullptr;
  FAULT(__func__);
  if (!tag || !server) return VIEW_E_BAD_ARGUMENT;
  if (!sim::views().by_tag(tag)) return unknown_server_tag(__func__, tag);
  *server = sim::view_servers().open_server(tag);
  return 0;
}

int view_dup_handle(view_server_handle* server, view_server_handle** out) {
  SIM_RECORD(arg(static_cast<const void*>(server)));
  if (out) *out = nullptr;
  FAULT(__func__);
  if (!out) return VIEW_E_BAD_ARGUMENT;
  // The duplicate needs a live handle but not a view: by_tag is not asked, so duplicating works
  // even when the view is gone. The copy is a further open handle, to be given back with its own
  // view_free_handle.
  if (!sim::view_servers().live_server(server, __func__)) return VIEW_E_BAD_HANDLE;
  *out = sim::view_servers().open_server(server->tag);
  return 0;
}

int view_free_handle(view_server_handle* server) {
  SIM_RECORD(arg(static_cast<const void*>(server)));
  // A planned failure still frees, so that the live count stays exact.
  int code = sim_probe::fault(__func__);
  // A planned code takes precedence over the bad-handle code; without a plan, a handle that cannot
  // be closed gives VIEW_E_BAD_HANDLE.
  if (!sim::view_servers().close_server(server, __func__)) return code ? code : VIEW_E_BAD_HANDLE;
  return code;
}

int view_mfs_unregister_tag(const char* tag, int flags) {
  SIM_CALL(arg(tag), arg(flags));
  if (!tag) return VIEW_E_BAD_ARGUMENT;
  sim::ViewWorld& w = sim::views();
  sim::SimView* v = w.by_tag(tag);
  if (!v) return unknown_server_tag(__func__, tag);
  // Unregistering a view twice is an error: the second call finds the flag cleared and returns
  // VIEW_NO_VIEW.
  if (!v->registered) {
    imsg_print(IMSG_ERROR, "View: the view \"%s\" is not registered on this host.\n", -1, tag);
    return VIEW_NO_VIEW;
  }
  if (!v->snapshot) {
    std::string dir = w.directory(*v);
    // rmdir removes just an empty directory. Its result is ignored on purpose of the flow: a
    // directory with files in it stays, and the tag is unregistered all the same.
    if (!dir.empty()) ::rmdir(dir.c_str());
  }
  v->registered = false;
  return 0;
}

int view_server_exit(view_server_handle* server) {
  SIM_CALL(arg(static_cast<const void*>(server)));
  sim::SimView* v = nullptr;
  if (int code = reach(__func__, server, &v)) return code;
  // The exit is merely counted, for server_exits to read. The handle stays live and the spec,
  // properties and freeze state are kept.
  ++sim::view_servers().server(v->tag).exits;
  return 0;
}

int view_get_config_spec(view_server_handle* server, const char* path, int flags) {
  SIM_CALL(arg(static_cast<const void*>(server)), arg(path), arg(flags));
  sim::SimView* v = nullptr;
  if (int code = reach(__func__, server, &v)) return code;
  if (!path) return VIEW_E_BAD_ARGUMENT;
  // There is no O_CREAT, so the file must exist already, and O_NOFOLLOW refuses a symbolic link as
  // the last component. The old contents go at open, before the first write.
  int fd = ::open(path, O_WRONLY | O_TRUNC | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return file_failure("open", path);
  bool ok = write_all(fd, sim::view_servers().server(v->tag).spec);
  // A failing close counts as a failed write, since a delayed write error can first show there.
  if (::close(fd) != 0) ok = false;
  return ok ? 0 : file_failure("write", path);
}

int view_set_spec(view_server_handle* server, const char* path) {
  SIM_CALL(arg(static_cast<const void*>(server)), arg(path));
  sim::SimView* v = nullptr;
  if (int code = reach(__func__, server, &v)) return code;
  if (!path) return VIEW_E_BAD_ARGUMENT;
  int fd = ::open(path, O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return file_failure("open", path);
  std::string text;
  char chunk[4096];
  // Reads until read returns 0. A regular file of 5000 bytes normally comes as 4096, then 904,
  // then the 0 that ends the loop.
  for (;;) {
    ssize_t n = ::read(fd, chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      // The failure is reported before close, which could overwrite errno.
      int code = file_failure("read", path);
      ::close(fd);
      return code;
    }
    if (n == 0) break;
    text.append(chunk, size_t(n));
  }
  ::close(fd);
  // The spec is replaced once the whole file has been read, so a failed read leaves the old spec
  // in force.
  sim::view_servers().server(v->tag).spec = text;
  return 0;
}

int view_inval_view(const char* tag, int flags, int* word) {
  SIM_RECORD(arg(tag), arg(flags));
  // The word is 0 on success and failure alike. The call changes no server state; it checks that
  // the view exists.
  if (word) *word = 0;
  FAULT(__func__);
  if (!tag) return VIEW_E_BAD_ARGUMENT;
  return sim::views().by_tag(tag) ? 0 : unknown_server_tag(__func__, tag);
}

// Reports the state that the fixture plants with set_freeze_state; both reach it by the view's
// tag.
int view_frz_get_freeze_state(view_server_handle* server, int* state) {
  SIM_CALL(arg(static_cast<const void*>(server)));
  sim::SimView* v = nullptr;
  if (int code = reach(__func__, server, &v)) return code;
  if (!state) return VIEW_E_BAD_ARGUMENT;
  *state = sim::view_servers().server(v->tag).freeze;
  return 0;
}

int view_getprop(view_server_handle* server, int property, int* value) {
  SIM_CALL(arg(static_cast<const void*>(server)), arg(property));
  sim::SimView* v = nullptr;
  if (int code = reach(__func__, server, &v)) return code;
  if (!value) return VIEW_E_BAD_ARGUMENT;
  // Looked up with find and not with [], so that asking for an unset property does not add it. An
  // unset property reads as 0.
  const auto& props = sim::view_servers().server(v->tag).props;
  auto it = props.find(property);
  *value = it == props.end() ? 0 : it->second;
  return 0;
}

int view_setprop(view_server_handle* server, int property, int value) {
  SIM_CALL(arg(static_cast<const void*>(server)), arg(property), arg(value));
  sim::SimView* v = nullptr;
  if (int code = reach(__func__, server, &v)) return code;
  // This is the same table that set_view_prop and view_prop use, so a test can read back what a
  // client stored.
  sim::view_servers().server(v->tag).props[property] = value;
  return 0;
}

int view_ws_is_ws_view(view_server_handle* server, int* value) {
  SIM_CALL(arg(static_cast<const void*>(server)));
  sim::SimView* v = nullptr;
  // The answer comes from the snapshot flag alone. An answer planted by set_ws_answer affects
  // view_ws_is_ws_tag but not this call.
  if (int code = reach(__func__, server, &v)) return code;
  if (!value) return VIEW_E_BAD_ARGUMENT;
  *value = v->snapshot ? 1 : 0;
  return 0;
}

}  // extern "C"
