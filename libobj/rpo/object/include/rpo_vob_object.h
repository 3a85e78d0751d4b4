// RPO_VobObject: handle over an object body of a VOB; the base of every
// typed object handle. Copies share the body, which may be absent in a
// handle converted from another class; every member forwards to the body.
#ifndef VELO_RPO_VOB_OBJECT_H
#define VELO_RPO_VOB_OBJECT_H

#include "gcl_handle.h"
#include "rpo_vob_object_rep.h"

// Gives callers a copyable value for working on a VOB object, while state and library calls stay
// in the body behind it. A handle can be empty in two ways: over a null body, where is_null() is
// true because the dbid is 0, or with no body at all after a conversion between typed handles that
// did not fit. Test _xxx_body() for the second case before calling is_null() or another forwarding
// member, since these need a body to call. Members that take a GCL_Status report through it; the
// others give no sign of a failure.
class VELORPO_API RPO_VobObject : public GCL_Handle<RPO_VobObjectRep> {
 public:
  // Over the shared null body.
  RPO_VobObject();
  // A new unchecked body; status ok.
  RPO_VobObject(GCL_Status& st, const RPO_Vob& vob, const unsigned int& dbid);
  // Whatever the selector names, or the shared null body.
  RPO_VobObject(GCL_Status& st, const RPO_ObjSelector& selector);
  // Takes the pointer as it is, so the null result of a dynamic_cast in a typed handle's
  // conversion gives a handle without a body, not one over the null body.
  explicit RPO_VobObject(RPO_VobObjectRep* rep);

  // For run-time type tests by the typed handles.
  RPO_VobObjectRep* _xxx_body() const { return static_cast<RPO_VobObjectRep*>(m_body); }
  // The selector is stored in the shared body, so copies of this handle see the new one as well.
  // Nothing is checked against the VOB, hence no status.
  void set_selector(const RPO_ObjSelector& selector) { body()->set_selector(selector); }
  bool is_null() const { return body()->is_null(); }

  // This and the next two return references into the body, which must not outlive it.
  const RPO_Vob& vob() const { return body()->vob(); }
  const unsigned int& dbid() const { return body()->dbid(); }
  const RPO_ObjectId& oid() const { return body()->oid(); }
  void metatype(GCL_Status& st, RPO_MetaType& out) const { body()->metatype(st, out); }
  GCL_String view_context() const { return body()->view_context(); }
  void selector(GCL_Status& st, const RPO_ViewTag& view, RPO_ObjSelector& out) const {
    body()->selector(st, view, out);
  }
  const RPO_ObjSelector& selector() const { return body()->selector(); }
  void dump(bool verbose) const { body()->dump(verbose); }
  // Virtual in the body: called through this base handle, it still runs the override of the
  // object's own class, as RPO_VersionRep has one.
  void update(GCL_Status& st, const RPO_Update& update, const GCL_String& comment) {
    body()->update(st, update, comment);
  }

  void events(GCL_Status& st, RPO_EventList& out, int limit, bool flag) const {
    body()->events(st, out, limit, flag);
  }
  void event(GCL_Status& st, vob_evkind_t kind, RPO_Event& out) const {
    body()->event(st, kind, out);
  }
  void creation_event(GCL_Status& st, RPO_Event& out) const { body()->creation_event(st, out); }
  void lock_info(GCL_Status& st, RPO_Lock& out) const { body()->lock_info(st, out); }
  void lock(GCL_Status& st, const RPO_Lock& lock, bool flag) { body()->lock(st, lock, flag); }
  void unlock(GCL_Status& st, const GCL_String& comment) { body()->unlock(st, comment); }
  void owner(GCL_Status& st, GCL_OSUser& out) const { body()->owner(st, out); }
  void group(GCL_Status& st, GCL_OSGroup& out) const { body()->group(st, out); }
  void set_owner(GCL_Status& st, const GCL_OSUser& owner, const GCL_String& comment) {
    body()->set_owner(st, owner, comment);
  }
  void set_group(GCL_Status& st, const GCL_OSGroup& group, const GCL_String& comment) {
    body()->set_group(st, group, comment);
  }
  void comments(GCL_Status& st, GCL_String& out) const { body()->comments(st, out); }
  void set_comments(GCL_Status& st, const GCL_String& comments) {
    body()->set_comments(st, comments);
  }
  bool is_obsolete(GCL_Status& st) const { return body()->is_obsolete(st); }
  bool is_predefined(GCL_Status& st) const { return body()->is_predefined(st); }
  bool is_guarded(GCL_Status& st) const { return body()->is_guarded(st); }

  void attributes(GCL_Status& st, RPO_AttributeList& out, int limit) const {
    body()->attributes(st, out, limit);
  }
  void set_attribute(GCL_Status& st, const RPO_Attribute& attribute, const GCL_String& comment) {
    body()->set_attribute(st, attribute, comment);
  }
  void remove_attribute(GCL_Status& st, const RPO_Attribute& attribute,
                        const GCL_String& comment) {
    body()->remove_attribute(st, attribute, comment);
  }
  void add_trigger(GCL_Status& st, const RPO_TriggerType& type, const GCL_String& comment,
                   bool flag) {
    // The literal true selects a plain trigger. The body takes the comment last, after the flag,
    // while this member takes the flag last.
    body()->add_trigger(st, type, true, flag, comment);
  }
  void add_inheritable_trigger(GCL_Status& st, const RPO_TriggerType& type,
                               const GCL_String& comment, bool flag) {
    // Same body call as add_trigger(), with false selecting the inheritable kind; removal must
    // pass the same choice.
    body()->add_trigger(st, type, false, flag, comment);
  }
  void remove_trigger(GCL_Status& st, const RPO_TriggerType& type, const GCL_String& comment) {
    body()->remove_trigger(st, type, true, comment);
  }
  void remove_inheritable_trigger(GCL_Status& st, const RPO_TriggerType& type,
                                  const GCL_String& comment) {
    body()->remove_trigger(st, type, false, comment);
  }
};

#endif
