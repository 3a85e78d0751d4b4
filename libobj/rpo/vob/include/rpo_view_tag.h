// RPO_ViewTag: handle over an uncached view tag reading, and the public face
// of the current, set and working-directory views.
#ifndef VELO_RPO_VIEW_TAG_H
#define VELO_RPO_VIEW_TAG_H

#include "gcl_handle.h"
#include "rpo_view_tag_rep.h"

class VELORPO_API RPO_ViewTag : public GCL_Handle<RPO_ViewTagRep> {
 public:
  RPO_ViewTag();
  // Each makes a new body and keeps it whatever the status says.
  RPO_ViewTag(GCL_Status& st, const GCL_String& name);
  RPO_ViewTag(GCL_Status& st, const GCL_String& name, const GCL_String& region);
  RPO_ViewTag(GCL_Status& st, const RPO_ObjectId& view);
  RPO_ViewTag(GCL_Status& st, rgy_entry_h_t_struct* const& entry);
  // The view holding the path, or the selector's view context, by name in
  // the default region; a null body when none is found.
  RPO_ViewTag(GCL_Status& st, const RPO_VobPathname& path);
  RPO_ViewTag(GCL_Status& st, const RPO_ObjSelector& selector);
  explicit RPO_ViewTag(RPO_ViewTagRep* rep);

  GCL_Status& tag(GCL_Status& st, GCL_String& out) const { return body()->tag(st, out); }
  GCL_Status& region(GCL_Status& st, GCL_String& out) const { return body()->region(st, out); }
  GCL_Status& host(GCL_Status& st, GCL_String& out) const { return body()->host(st, out); }
  GCL_Status& local_path(GCL_Status& st, GCL_String& out) const {
    return body()->local_path(st, out);
  }
  GCL_Status& global_path(GCL_Status& st, GCL_String& out) const {
    return body()->global_path(st, out);
  }
  GCL_Status& title(GCL_Status& st, GCL_String& out) const { return body()->title(st, out); }
  GCL_Status& ws_root_path(GCL_Status& st, GCL_String& out) const {
    return body()->ws_root_path(st, out);
  }
  GCL_Status& object_id(GCL_Status& st, RPO_ObjectId& out) const {
    return body()->object_id(st, out);
  }
  // Seen by every copy of the handle.
  void set_ws_root_path(const GCL_String& path) { body()->set_ws_root_path(path); }
  bool is_ws() const { return body()->is_ws(); }
  bool is_ws_view() const { return body()->is_ws_view(); }
  bool is_active() const { return body()->is_active(); }

  // Quiet names: empty when there is none; nothing is reported.
  static GCL_String current_view_tagname();
  static GCL_String set_view_tagname();
  static GCL_String working_directory_view_tagname();
  static GCL_String objsel_view_context(const RPO_ObjSelector& selector);

  // With messages; out changes only when a name was found.
  static void current_view_tag(GCL_Status& st, RPO_ViewTag& out);
  static void set_view_tag(GCL_Status& st, RPO_ViewTag& out);
  static void working_directory_view_tag(GCL_Status& st, RPO_ViewTag& out);

  // Registers the tag's view and makes it the process's current view,
  // changing the working directory into it.
  static void set_current_view_tag(GCL_Status& st, const RPO_ViewTag& tag);
};

#endif
