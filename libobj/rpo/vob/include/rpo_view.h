// RPO_View: handle over a view body; every member forwards to the body.
#ifndef VELO_RPO_VIEW_H
#define VELO_RPO_VIEW_H

#include "gcl_handle.h"
#include "rpo_view_rep.h"

// Lets callers pass a view around as a one-word value while the tag and the server handle stay in
// the shared RPO_ViewRep. Calls that can fail report through the GCL_Status they are given; the
// three bool queries without one answer false on failure.
class VELORPO_API RPO_View : public GCL_Handle<RPO_ViewRep> {
 public:
  RPO_View();
  RPO_View(GCL_Status& st, const RPO_ViewTag& tag);
  RPO_View(GCL_Status& st, view_server_handle* const& handle);
  explicit RPO_View(RPO_ViewRep* rep);
  ~RPO_View();

  void tag(GCL_Status& st, RPO_ViewTag& out) const { body()->tag(st, out); }
  // The body keeps and frees the handle it gives out here, so the caller must not free it.
  // RPO_ViewHandle::handle() differs: it returns a duplicate that the caller does free.
  void handle(GCL_Status& st, view_server_handle*& out) const { body()->handle(st, out); }
  view_server_handle* const& handle() const { return body()->handle(); }
  void start_server(GCL_Status& st) { body()->start_server(st); }
  void deactivate(GCL_Status& st, bool stop_server) { body()->deactivate(st, stop_server); }
  void config_spec(GCL_Status& st, GCL_String& out) const { body()->config_spec(st, out); }
  void set_config_spec(GCL_Status& st, const GCL_String& text) { body()->set_config_spec(st, text); }
  void add_load_path(GCL_Status& st, const GCL_String& path) { body()->add_load_path(st, path); }
  void update_path(GCL_Status& st, const GCL_String& path) { body()->update_path(st, path); }
  bool is_in_load_rules(GCL_Status& st, const GCL_String& path) {
    return body()->is_in_load_rules(st, path);
  }
  int load_state(GCL_Status& st) const { return body()->load_state(st); }
  bool ws_ptime_mode() const { return body()->ws_ptime_mode(); }
  bool builds_nonshareable_dos() const { return body()->builds_nonshareable_dos(); }
  void set_nonshareable_do_mode(GCL_Status& st, bool flag) {
    body()->set_nonshareable_do_mode(st, flag);
  }
  bool is_ws_view() const { return body()->is_ws_view(); }
};

// A data member added to RPO_View would stop the build here; state that belongs to a view goes
// into RPO_ViewRep.
static_assert(sizeof(RPO_View) == sizeof(GCL_HandleBase), "one-word handle");

#endif
