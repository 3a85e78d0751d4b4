// ws_: the snapshot-view client over the simulated world. A snapshot view's
// load scopes are the "load " lines of its config spec.
#include "ws.h"

#include <string>

#include "imsg.h"
#include "sim_probe.h"
#include "world_view.h"
#include "world_view_server.h"

using sim_probe::arg;

namespace {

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
  sim_probe::record("ws_get_handle_by_viewh", {arg(static_cast<const void*>(server))});
  if (handle) *handle = nullptr;
  if (int code = sim_probe::fault("ws_get_handle_by_viewh")) return code;
  if (!handle) return WS_E_BAD_ARGUMENT;
  sim::ViewServerWorld& w = sim::view_servers();
  if (!w.live_server(server, "ws_get_handle_by_viewh")) return bad_handle("ws_get_handle_by_viewh");
  sim::ViewWorld& views = sim::views();
  const sim::SimView* v = views.by_tag(server->tag);
  if (!v || !v->snapshot) return not_snapshot("ws_get_handle_by_viewh", server->tag);
  *handle = w.open_ws(v->tag, views.directory(*v));
  return 0;
}

int ws_get_handle(const char* path, int flags, ws_handle_t* handle) {
  sim_probe::record("ws_get_handle", {arg(path), arg(flags)});
  if (handle) *handle = nullptr;
  if (int code = sim_probe::fault("ws_get_handle")) return code;
  if (!path || !handle) return WS_E_BAD_ARGUMENT;
  sim::ViewPlace place = sim::views().place(path);
  if (!place.view || !place.view->snapshot) return not_snapshot("ws_get_handle", path);
  *handle = sim::view_servers().open_ws(place.view->tag, place.view->snapshot_root);
  return 0;
}

const char* ws_get_pname(ws_handle_t handle) {
  sim_probe::record("ws_get_pname", {arg(static_cast<const void*>(handle))});
  if (!sim::view_servers().live_ws(handle, "ws_get_pname")) return "";
  return handle->root.c_str();
}

int ws_free_handle(ws_handle_t* handle) {
  sim_probe::record("ws_free_handle", {arg(static_cast<const void*>(handle ? *handle : nullptr))});
  if (!handle || !*handle) return 0;
  // A planned failure still frees, so that the live count stays exact.
  int code = sim_probe::fault("ws_free_handle");
  bool freed = sim::view_servers().close_ws(*handle);
  *handle = nullptr;
  return code ? code : (freed ? 0 : WS_E_BAD_HANDLE);
}

int ws_get_scopes(ws_handle_t handle, char*** scopes, int* count) {
  sim_probe::record("ws_get_scopes", {arg(static_cast<const void*>(handle))});
  if (scopes) *scopes = nullptr;
  if (count) *count = 0;
  if (int code = sim_probe::fault("ws_get_scopes")) return code;
  if (!scopes || !count) return WS_E_BAD_ARGUMENT;
  sim::ViewServerWorld& w = sim::view_servers();
  if (!w.live_ws(handle, "ws_get_scopes")) return bad_handle("ws_get_scopes");
  std::vector<std::string> paths = sim::load_scopes(w.server(handle->tag).spec);
  *scopes = w.make_scopes(paths);
  *count = int(paths.size());
  return 0;
}

int ws_free_scopes(ws_handle_t handle, char** scopes, int count) {
  sim_probe::record("ws_free_scopes", {arg(static_cast<const void*>(handle)), arg(count)});
  // A planned failure still frees, so that the live count stays exact.
  int code = sim_probe::fault("ws_free_scopes");
  if (!sim::view_servers().free_scopes(scopes, count)) return code ? code : WS_E_BAD_ARGUMENT;
  return code;
}

int ws_load_scopes(ws_handle_t handle, const char* const* list, int count) {
  sim_probe::record("ws_load_scopes", {arg(static_cast<const void*>(handle)),
                                       arg(list && count > 0 ? list[0] : nullptr), arg(count)});
  if (int code = sim_probe::fault("ws_load_scopes")) return code;
  sim::ViewServerWorld& w = sim::view_servers();
  if (!w.live_ws(handle, "ws_load_scopes")) return bad_handle("ws_load_scopes");
  if (!list && count > 0) return WS_E_BAD_ARGUMENT;
  for (int i = 0; i < count; ++i)
    if (list[i]) w.server(handle->tag).loaded.push_back(list[i]);
  return 0;
}

int ws_get_view_by_ws_root(const char* path, ws_view_record_s* record, size_t tag_len,
                           char* tag) {
  sim_probe::record("ws_get_view_by_ws_root", {arg(path)});
  if (tag && tag_len > 0) tag[0] = '\0';
  if (sim_probe::fault("ws_get_view_by_ws_root")) return 0;
  if (!path || !tag) return 0;
  sim::ViewPlace place = sim::views().place(path);
  if (!place.view || !place.view->snapshot) return 0;
  if (!sim::copy_out(place.view->tag, tag, tag_len)) return 0;
  if (record) *record = ws_view_record_s{};
  return 1;
}

}  // extern "C"
