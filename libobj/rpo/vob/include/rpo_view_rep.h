// RPO_ViewRep: one view, reached through its view server. Holds the view's
// tag and the server handle, obtained on first use and kept (and freed)
// by the body.
#ifndef VELO_RPO_VIEW_REP_H
#define VELO_RPO_VIEW_REP_H

#include "gcl_body.h"
#include "gcl_status.h"
#include "gcl_string.h"
#include "rpo_view_tag.h"
#include "velorpo_export.h"
#include "view.h"

class VELORPO_API RPO_ViewRep : public GCL_Body {
 public:
  RPO_ViewRep();
  // The tag must not be null: a null one sets RPO_E_FAILED and logs an internal
  // error, and the body is made all the same.
  RPO_ViewRep(GCL_Status& st, const RPO_ViewTag& tag);
  // Owns the handle from now on; null tag; status ok.
  RPO_ViewRep(GCL_Status& st, view_server_handle* const& handle);
  ~RPO_ViewRep() override;

  // No tag and no server handle.
  bool is_null() const override;
  // The tags are compared; server handles are not.
  bool operator==(const GCL_Body* other) const override;

  void tag(GCL_Status& st, RPO_ViewTag& out) const;
  // The server handle, obtained once and kept; a failed attempt leaves none.
  void handle(GCL_Status& st, view_server_handle*& out) const;
  view_server_handle* const& handle() const;

  void start_server(GCL_Status& st);
  void deactivate(GCL_Status& st, bool stop_server);
  void config_spec(GCL_Status& st, GCL_String& out) const;
  // A failed write leaves the view's config spec as it was.
  void set_config_spec(GCL_Status& st, const GCL_String& text);
  // Puts "load <path>\n" in front of the config spec.
  void add_load_path(GCL_Status& st, const GCL_String& path);
  // Loads a path into a snapshot view; a path of 1024 bytes or more is
  // refused (RPO_E_FAILED) rather than cut.
  void update_path(GCL_Status& st, const GCL_String& path);
  bool is_in_load_rules(GCL_Status& st, const GCL_String& path);
  // The freeze state 1 to 3, or 0.
  int load_state(GCL_Status& st) const;
  // Property 3 and 4 readers and the snapshot question never fail: false.
  bool ws_ptime_mode() const;
  bool builds_nonshareable_dos() const;
  void set_nonshareable_do_mode(GCL_Status& st, bool flag);
  bool is_ws_view() const;

  static RPO_ViewRep* null_instance();

 private:
  RPO_ViewRep(const RPO_ViewRep&) = delete;
  RPO_ViewRep& operator=(const RPO_ViewRep&) = delete;

  bool check_not_null(GCL_Status& st, int line) const;
  bool property(int number) const;

  RPO_ViewTag m_tag;
  mutable view_server_handle* m_handle;
  static RPO_ViewRep* m_null_instance;
};

#endif
