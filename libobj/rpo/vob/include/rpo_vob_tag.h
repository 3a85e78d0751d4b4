// RPO_VobTag: handle over an uncached VOB tag reading.
#ifndef VELO_RPO_VOB_TAG_H
#define VELO_RPO_VOB_TAG_H

#include "gcl_handle.h"
#include "rpo_vob_tag_rep.h"

// Forwards tag operations to an RPO_VobTagRep body, which copies of the handle share. The
// constructors that take a status have the body read from the registry and report in st; the
// getters then deliver single fields through out and return the same st they were given, so a call
// can be tested in place. As readings are uncached, a second handle built for the same tag looks
// it up again.
class VELORPO_API RPO_VobTag : public GCL_Handle<RPO_VobTagRep> {
 public:
  RPO_VobTag();
  // Each makes a new body and keeps it whatever the status says.
  RPO_VobTag(GCL_Status& st, const GCL_String& tag);
  RPO_VobTag(GCL_Status& st, const GCL_String& tag, const GCL_String& region);
  RPO_VobTag(GCL_Status& st, const RPO_ObjectId& replica);
  RPO_VobTag(GCL_Status& st, rgy_entry_h_t_struct* const& entry);
  // Wraps a body that already exists instead of reading the registry.
  explicit RPO_VobTag(RPO_VobTagRep* rep);

  GCL_Status& tag(GCL_Status& st, GCL_String& out) const { return body()->tag(st, out); }
  GCL_Status& region(GCL_Status& st, GCL_String& out) const { return body()->region(st, out); }
  GCL_Status& host(GCL_Status& st, GCL_String& out) const { return body()->host(st, out); }
  GCL_Status& local_path(GCL_Status& st, GCL_String& out) const {
    return body()->local_path(st, out);
  }
  GCL_Status& global_path(GCL_Status& st, GCL_String& out) const {
    return body()->global_path(st, out);
  }
  GCL_Status& mount_access(GCL_Status& st, GCL_String& out) const {
    return body()->mount_access(st, out);
  }
  GCL_Status& mount_options(GCL_Status& st, GCL_String& out) const {
    return body()->mount_options(st, out);
  }
  GCL_Status& title(GCL_Status& st, GCL_String& out) const { return body()->title(st, out); }
  GCL_Status& replica_oid(GCL_Status& st, RPO_ObjectId& out) const {
    return body()->replica_oid(st, out);
  }
  GCL_Status& family_oid(GCL_Status& st, RPO_ObjectId& out) const {
    return body()->family_oid(st, out);
  }

  // Mounting and unmounting are not const, so a const handle can only query the tag.
  void mount(GCL_Status& st) { body()->mount(st); }
  void umount(GCL_Status& st) { body()->umount(st); }
  bool is_mounted(GCL_Status& st) const { return body()->is_mounted(st); }
};

#endif
