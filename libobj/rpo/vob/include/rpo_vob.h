// RPO_Vob: handle of an open VOB. Copies share the body; two handles are
// equal when their bodies hold the same replica.
#ifndef VELO_RPO_VOB_H
#define VELO_RPO_VOB_H

#include "gcl_handle.h"
#include "rpo_vob_rep.h"

// Carries an open VOB through the program, with the work done in RPO_VobRep. Since a body exists
// even after a failed construction, callers check the status before they use the new handle. Most
// queries fill an out argument and report by status, while handle(), dbid(), replica_oid(),
// isa_pvob() and selector() return their result directly and have no way to report a failure.
// Observers are attached and detached by static calls, so they are not tied to one RPO_Vob.
class VELORPO_API RPO_Vob : public GCL_Handle<RPO_VobRep> {
 public:
  // An RPO_ObjectId has the same type for a VOB as for a replica, so the caller of the object-id
  // constructor has to say which kind it passes.
  enum OidType { VOB_OID = 0, REPLICA_OID = 1 };

  RPO_Vob();
  explicit RPO_Vob(RPO_VobRep* rep);
  // Accepts the const pointer that a const member of RPO_VobRep has as its this. The resulting
  // handle still offers the modifying calls, such as lock().
  explicit RPO_Vob(const RPO_VobRep* rep);
  // Each makes a new body and keeps it whatever the status says.
  RPO_Vob(GCL_Status& st, vob_vob_h_t_struct* const& handle);
  RPO_Vob(GCL_Status& st, const RPO_VobTag& tag);
  RPO_Vob(GCL_Status& st, const RPO_VobRegistryTag& tag);
  RPO_Vob(GCL_Status& st, const RPO_ObjSelector& selector);
  RPO_Vob(GCL_Status& st, const RPO_ObjectId& oid, OidType type);

  vob_vob_h_t_struct* const& handle() const { return body()->handle(); }
  unsigned int dbid() const { return body()->dbid(); }
  const RPO_ObjectId& replica_oid() const { return body()->replica_oid(); }
  bool isa_pvob() const { return body()->isa_pvob(); }
  // Returned by value, so the result may outlive this handle, unlike the references from handle()
  // and replica_oid().
  RPO_ObjSelector selector() const { return body()->selector(); }
  void tag(GCL_Status& st, RPO_VobTag& out) const { body()->tag(st, out); }
  void mount_pathname(GCL_Status& st, GCL_String& out) const { body()->mount_pathname(st, out); }
  void predefined_object_util(GCL_Status& st, const vob_wkobj_t& number, unsigned int& dbid) const {
    body()->predefined_object_util(st, number, dbid);
  }
  void creation_event(GCL_Status& st, RPO_Event& out) const { body()->creation_event(st, out); }
  bool is_replicated(GCL_Status& st) const { return body()->is_replicated(st); }

  void view_list(GCL_Status& st, RPO_ViewTagList& out) const { body()->view_list(st, out); }
  void access_rights(GCL_Status& st, GCL_Credentials& out) const { body()->access_rights(st, out); }
  void set_access_rights(GCL_Status& st, const GCL_Credentials& credentials) {
    body()->set_access_rights(st, credentials);
  }
  void lock_info(GCL_Status& st, RPO_Lock& out) const { body()->lock_info(st, out); }
  void lock(GCL_Status& st, const RPO_Lock& lock, bool flag) { body()->lock(st, lock, flag); }
  void unlock(GCL_Status& st, const GCL_String& comment) { body()->unlock(st, comment); }
  static void attach_observer(GCL_Status& st, const RPO_VobObserver& observer) {
    RPO_VobRep::attach_observer(st, observer);
  }
  static void detach_observer(GCL_Status& st, const RPO_VobObserver& observer) {
    RPO_VobRep::detach_observer(st, observer);
  }
};

#endif
