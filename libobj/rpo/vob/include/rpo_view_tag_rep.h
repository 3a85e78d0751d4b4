// RPO_ViewTagRep: an uncached reading of one view tag and the view object
// entry of its view, straight from the registry, and the finders of the
// view that applies to the process, its working directory, a pathname or a
// selector. Every failed lookup leaves a null body (an empty tag).
#ifndef VELO_RPO_VIEW_TAG_REP_H
#define VELO_RPO_VIEW_TAG_REP_H

#include "gcl_body.h"
#include "gcl_status.h"
#include "gcl_string.h"
#include "rgy.h"
#include "rpo_object_id.h"
#include "velorpo_export.h"

class RPO_ObjSelector;
class RPO_VobPathname;

class VELORPO_API RPO_ViewTagRep : public GCL_Body {
 public:
  RPO_ViewTagRep();
  // In this host's default region.
  RPO_ViewTagRep(GCL_Status& st, const GCL_String& name);
  RPO_ViewTagRep(GCL_Status& st, const GCL_String& name, const GCL_String& region);
  // The default region's tag of the view with this uuid.
  RPO_ViewTagRep(GCL_Status& st, const RPO_ObjectId& view);
  // A view-tag entry the caller holds and keeps owning; no capture scope.
  RPO_ViewTagRep(GCL_Status& st, rgy_entry_h_t_struct* const& entry);
  ~RPO_ViewTagRep() override;

  bool is_null() const override;
  // Equal view uuids; every other field is ignored.
  bool operator==(const GCL_Body* other) const override;
  bool operator==(const RPO_ViewTagRep& other) const;
  bool operator!=(const RPO_ViewTagRep& other) const { return !(*this == other); }

  GCL_Status& tag(GCL_Status& st, GCL_String& out) const;
  GCL_Status& region(GCL_Status& st, GCL_String& out) const;
  GCL_Status& host(GCL_Status& st, GCL_String& out) const;
  GCL_Status& local_path(GCL_Status& st, GCL_String& out) const;
  GCL_Status& global_path(GCL_Status& st, GCL_String& out) const;
  GCL_Status& title(GCL_Status& st, GCL_String& out) const;
  GCL_Status& ws_root_path(GCL_Status& st, GCL_String& out) const;
  GCL_Status& object_id(GCL_Status& st, RPO_ObjectId& out) const;

  // The root of the snapshot view the tag was found through.
  void set_ws_root_path(const GCL_String& path) { m_ws_root_path = path; }
  bool is_ws() const { return m_ws_root_path.length() != 0; }
  // Asked afresh at every call; any failure answers false.
  bool is_ws_view() const;
  bool is_active() const;

  void default_region(GCL_Status& st);
  void get_data_from_rgy(GCL_Status& st);
  void read_entry(GCL_Status& st, rgy_entry_h_t_struct* const& entry);
  // Everything but the snapshot root.
  void make_null();

  // Names of the view tag that applies; empty when none. quiet: print no
  // message of their own.
  static GCL_String set_view_tag_str(GCL_Status& st, bool quiet);
  static GCL_String wd_view_tag_str(GCL_Status& st, bool quiet);
  static GCL_String current_view_tag_str(GCL_Status& st, bool quiet);
  static GCL_String path_to_view_tag_str(GCL_Status& st, const RPO_VobPathname& path, bool quiet);
  static GCL_String objsel_to_view_tag_str(GCL_Status& st, const RPO_ObjSelector& selector,
                                           bool quiet);

  static RPO_ViewTagRep* null_instance();

 private:
  void get_data_by_uuid(GCL_Status& st);

  RPO_ObjectId m_view_uuid;
  GCL_String m_region;
  GCL_String m_tag;
  GCL_String m_host;
  GCL_String m_local_path;
  GCL_String m_global_path;
  GCL_String m_title;
  GCL_String m_ws_root_path;

  static RPO_ViewTagRep* m_null_instance;
};

#endif
