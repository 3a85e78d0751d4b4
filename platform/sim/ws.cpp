// ws_: the snapshot-view client over the simulated world. A snapshot view's
// load scopes are the "load " lines of its config spec.
#include "ws.h"

#include <string>

#include "imsg.h"
#include "sim_call.h"
#include "sim_probe.h"
#include "world_view.h"
#include "world_view_server.h"

using sim_probe::arg;

namespace {

// Serves snapshot-view calls from the simulated views and view servers. ws_get_handle and
// ws_get_handle_by_viewh open a handle only for a view marked as snapshot; ws_get_pname,
// ws_get_scopes and ws_load_scopes check that it is live before reading it, and ws_free_handle
// closes it. A list from ws_get_scopes goes back through ws_free_scopes. Calls with outputs clear
// them before any failure can return, so a caller does not see stale values.
int not_snapshot(const char* call, const std::string& what) {
  imsg_print(IMSG_ERROR, "Snapshot view: %s: \"%s\" is in no snapshot view.\n", -1, call,
             what.c_str());
  return WS_E_NOT_SNAPSHOT;
}

int bad_handle(const char* call) {
  imsg_print(IMSG_ERROR, "Snapshot view: %s: no snapshot view handle.\n", -1, call);
  return WS_E_BAD_HANDLE;
}

}  // namespace

extern "C" {

int ws_get_handle_by_viewh(view_server_handle* server, ws_handle_t* handle) {
  SIM_RECORD(arg(static_cast<const void*>(server)));
  if (handle) *handle = nullptr;
  FAULT(__func__);
  if (!handle) return WS_E_BAD_ARGUMENT;
  sim::ViewServerWorld& w = sim::view_servers();
  // This check must come before server->tag is read below.
  if (!w.live_server(server, __func__)) return bad_handle(__func__);
  sim::ViewWorld& views = sim::views();
  const sim::SimView* v = views.by_tag(server->tag);
  if (!v || !v->snapshot) return not_snapshot(__func__, server->tag);
  *handle = w.open_ws(v->tag, views.directory(*v));
  return 0;
}

int ws_get_handle(const char* path, int flags, ws_handle_t* handle) {
  SIM_RECORD(arg(path), arg(flags));
  if (handle) *handle = nullptr;
  FAULT(__func__);
  if (!path || !handle) return WS_E_BAD_ARGUMENT;
  // The path may lie below the view's root; the handle gets the root, not the path passed in.
  sim::ViewPlace place = sim::views().place(path);
  if (!place.view || !place.view->snapshot) return not_snapshot(__func__, path);
  *handle = sim::view_servers().open_ws(place.view->tag, place.view->snapshot_root);
  return 0;
}

// The result points into the handle's own string, so it must not be used after ws_free_handle. A
// dead handle gives an empty string, not null.
const char* ws_get_pname(ws_handle_t handle) {
  SIM_RECORD(arg(static_cast<const void*>(handle)));
  if (!sim::view_servers().live_ws(handle, __func__)) return "";
  return handle->root.c_str();
}

int ws_free_handle(ws_handle_t* handle) {
  SIM_RECORD(arg(static_cast<const void*>(handle ? *handle : nullptr)));
  // A handle already cleared by an earlier call counts as success, and no planned failure is asked
  // for.
  if (!handle || !*handle) return 0;
  // A planned failure still frees, so that the live count stays exact.
  int code = sim_probe::fault(__func__);
  bool freed = sim::view_servers().close_ws(*handle, __func__);
  *handle = nullptr;
  // A planned code takes precedence over the result of the close.
  return code ? code : (freed ? 0 : WS_E_BAD_HANDLE);
}

int ws_get_scopes(ws_handle_t handle, char*** scopes, int* count) {
  SIM_RECORD(arg(static_cast<const void*>(handle)));
  if (scopes) *scopes = nullptr;
  if (count) *count = 0;
  FAULT(__func__);
  if (!scopes || !count) return WS_E_BAD_ARGUMENT;
  sim::ViewServerWorld& w = sim::view_servers();
  if (!w.live_ws(handle, __func__)) return bad_handle(__func__);
  // The scopes are read from the server's config spec on each call, not from the list that
  // ws_load_scopes fills.
  std::vector<std::string> paths = sim::load_scopes(w.server(handle->tag).spec);
  *scopes = w.make_scopes(paths);
  *count = int(paths.size());
  return 0;
}

int ws_free_scopes(ws_handle_t handle, char** scopes, int count) {
  SIM_RECORD(arg(static_cast<const void*>(handle)), arg(count));
  // A planned failure still frees, so that the live count stays exact.
  int code = sim_probe::fault(__func__);
  // The handle is only recorded; the list and count alone decide what is freed.
  if (!sim::view_servers().free_scopes(scopes, count)) return code ? code : WS_E_BAD_ARGUMENT;
  return code;
}

int ws_load_scopes(ws_handle_t handle, const char* const* list, int count) {
  SIM_CALL(arg(static_cast<const void*>(handle)), arg(list && count > 0 ? list[0] : nullptr),
           arg(count));
  sim::ViewServerWorld& w = sim::view_servers();
  if (!w.live_ws(handle, __func__)) return bad_handle(__func__);
  // A null list is accepted when count is 0 or less, and then nothing is loaded.
  if (!list && count > 0) return WS_E_BAD_ARGUMENT;
  // Null entries are skipped, and a path loaded twice is stored twice.
  for (int i = 0; i < count; ++i)
    if (list[i]) w.server(handle->tag).loaded.push_back(list[i]);
  return 0;
}

int ws_get_view_by_ws_root(const char* path, ws_view_record_s* record, size_t tag_len,
                           char* tag) {
  SIM_RECORD(arg(path));
  if (tag && tag_len > 0) tag[0] = '\0';
  // Here 1 means found and 0 covers every failure, the reverse of the other calls, so a planned
  // code is turned into 0 and not passed on.
  if (sim_probe::fault(__func__)) return 0;
  if (!path || !tag) return 0;
  sim::ViewPlace place = sim::views().place(path);
  if (!place.view || !place.view->snapshot) return 0;
  if (!sim::copy_out(place.view->tag, tag, tag_len)) return 0;
  // The record is reset only on success; on failure it keeps what the caller had in it.
  if (record) *record = ws_view_record_s{};
  return 1;
}

}  // extern "C"
