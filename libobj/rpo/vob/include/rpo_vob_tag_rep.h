// RPO_VobTagRep: an uncached reading of one VOB tag and the VOB object entry
// it names, straight from the registry. Every failed lookup leaves a null
// body (an empty tag).
#ifndef VELO_RPO_VOB_TAG_REP_H
#define VELO_RPO_VOB_TAG_REP_H

#include "gcl_body.h"
#include "gcl_status.h"
#include "gcl_string.h"
#include "rgy.h"
#include "rpo_object_id.h"
#include "velorpo_export.h"

class VELORPO_API RPO_VobTagRep : public GCL_Body {
 public:
  RPO_VobTagRep();
  // In this host's default region.
  RPO_VobTagRep(GCL_Status& st, const GCL_String& tag);
  RPO_VobTagRep(GCL_Status& st, const GCL_String& tag, const GCL_String& region);
  // The default region's tag of that VOB replica.
  RPO_VobTagRep(GCL_Status& st, const RPO_ObjectId& replica);
  // A VOB-tag entry the caller holds and keeps owning; no capture scope.
  RPO_VobTagRep(GCL_Status& st, rgy_entry_h_t_struct* const& entry);
  ~RPO_VobTagRep() override;

  bool is_null() const override;
  bool operator==(const GCL_Body* other) const override;
  // Equal tag strings, byte for byte; every other field is ignored.
  bool operator==(const RPO_VobTagRep& other) const;
  bool operator!=(const RPO_VobTagRep& other) const { return !(*this == other); }

  GCL_Status& tag(GCL_Status& st, GCL_String& out) const;
  GCL_Status& region(GCL_Status& st, GCL_String& out) const;
  GCL_Status& host(GCL_Status& st, GCL_String& out) const;
  GCL_Status& local_path(GCL_Status& st, GCL_String& out) const;
  GCL_Status& global_path(GCL_Status& st, GCL_String& out) const;
  GCL_Status& mount_access(GCL_Status& st, GCL_String& out) const;
  GCL_Status& mount_options(GCL_Status& st, GCL_String& out) const;
  GCL_Status& title(GCL_Status& st, GCL_String& out) const;
  GCL_Status& replica_oid(GCL_Status& st, RPO_ObjectId& out) const;
  GCL_Status& family_oid(GCL_Status& st, RPO_ObjectId& out) const;

  void mount(GCL_Status& st);
  void umount(GCL_Status& st);
  // Touches the status only when the default region cannot be had.
  bool is_mounted(GCL_Status& st) const;

  void default_region(GCL_Status& st);
  void get_data_by_tag(GCL_Status& st);
  void get_data_by_replica_id(GCL_Status& st, const RPO_ObjectId& replica);
  void get_data_by_family_id(GCL_Status& st, const RPO_ObjectId& family);
  void read_entry(GCL_Status& st, rgy_entry_h_t_struct* const& entry);
  void make_null();

  static RPO_VobTagRep* null_instance();

 private:
  RPO_ObjectId m_replica_oid;
  RPO_ObjectId m_family_oid;
  GCL_String m_region;
  GCL_String m_tag;
  GCL_String m_host;
  GCL_String m_local_path;
  GCL_String m_global_path;
  GCL_String m_mount_access;
  GCL_String m_mount_options;
  GCL_String m_title;

  static RPO_VobTagRep* m_null_instance;
};

#endif
