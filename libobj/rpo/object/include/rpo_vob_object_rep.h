// RPO_VobObjectRep: the body every object inside a VOB shares: the open VOB,
// the object's dbid, a lazily read object id, and the cached meta-type and
// selector; and the operations every object offers (events, lock, owner,
// group, comments, flags, updates, print-out), each a few calls into the
// VOB library on (VOB handle, dbid).
#ifndef VELO_RPO_VOB_OBJECT_REP_H
#define VELO_RPO_VOB_OBJECT_REP_H

#include <cstdint>
#include <iosfwd>

#include "gcl_body.h"
#include "gcl_status.h"
#include "rpo_meta_type.h"
#include "rpo_obj_selector.h"
#include "rpo_object_id.h"
#include "rpo_vob.h"
#include "velorpo_export.h"

class GCL_OSGroup;
class GCL_OSUser;
class RPO_Attribute;
class RPO_AttributeList;
class RPO_Event;
class RPO_EventList;
class RPO_Lock;
class RPO_TriggerType;
class RPO_Update;
class RPO_ViewTag;

class VELORPO_API RPO_VobObjectRep : public GCL_Body {
 public:
  // The null body.
  RPO_VobObjectRep();
  // Binds (VOB, dbid) unchecked; status ok.
  RPO_VobObjectRep(GCL_Status& st, const RPO_Vob& vob, const unsigned int& dbid);
  // Binds, then checks the meta-type unless expected is 0 (RPO_E_WRONG_KIND for
  // another one, the library's code when it cannot be read); stays bound either
  // way.
  RPO_VobObjectRep(GCL_Status& st, const RPO_Vob& vob, const RPO_MetaType& expected,
                   const unsigned int& dbid);
  ~RPO_VobObjectRep() override;

  bool is_null() const override { return m_dbid == 0; }
  bool operator==(const GCL_Body* other) const override;
  bool operator==(const RPO_VobObjectRep& other) const;
  bool operator!=(const RPO_VobObjectRep& other) const { return !(*this == other); }
  std::ostream& insert(std::ostream& os) const override;
  virtual void update(GCL_Status& st, const RPO_Update& update, const GCL_String& comment);
  virtual void dump(bool verbose) const;
  virtual vob_evkind_t comment_event_type() const { return VOB_EVKIND_CREATION; }
  virtual void construct_selector(GCL_Status& st, const RPO_ViewTag& view,
                                  RPO_ObjSelector& out) const;

  // Binding. The selector form takes database-id and object-id selectors only
  // (RPO_E_WRONG_KIND for others) and leaves the body as it was on any failure.
  void init(GCL_Status& st, const RPO_Vob& vob, const unsigned int& dbid);
  void init(GCL_Status& st, const RPO_Vob& vob, const RPO_ObjectId& oid);
  void init(const RPO_Vob& vob, const unsigned int& dbid, const RPO_ObjectId& oid);
  void init(GCL_Status& st, const RPO_ObjSelector& selector);
  // A new body for whatever the selector names, or the shared null body.
  static RPO_VobObjectRep* construct(GCL_Status& st, const RPO_ObjSelector& selector);
  // The cached selector stays.
  void make_null();

  const RPO_Vob& vob() const { return m_vob; }
  const unsigned int& dbid() const { return m_dbid; }
  // Read on first use; still null (and asked again) after a failure.
  const RPO_ObjectId& oid() const;
  // The cached meta-type when known, else the VOB library's answer (not
  // cached).
  void metatype(GCL_Status& st, RPO_MetaType& out) const;
  void set_selector(const RPO_ObjSelector& selector) { m_selector = selector; }
  const RPO_ObjSelector& cached_selector() const { return m_selector; }
  bool selector_is_set() const { return is_null() || !m_selector.is_null(); }
  void selector(GCL_Status& st, const RPO_ViewTag& view, RPO_ObjSelector& out) const;
  const RPO_ObjSelector& selector() const;
  // The view tag name of the cached selector's view context, or "".
  GCL_String view_context() const;

  // Events: up to the limit (or a batch more; a negative limit: all).
  void events(GCL_Status& st, RPO_EventList& out, int limit, bool flag) const;
  void event(GCL_Status& st, vob_evkind_t kind, RPO_Event& out) const;
  void creation_event(GCL_Status& st, RPO_Event& out) const {
    event(st, VOB_EVKIND_CREATION, out);
  }
  // The object's lock, or the unlocked lock with status ok.
  void lock_info(GCL_Status& st, RPO_Lock& out) const;
  void lock(GCL_Status& st, const RPO_Lock& lock, bool flag);
  void unlock(GCL_Status& st, const GCL_String& comment);
  void owner(GCL_Status& st, GCL_OSUser& out) const;
  void group(GCL_Status& st, GCL_OSGroup& out) const;
  void set_owner(GCL_Status& st, const GCL_OSUser& owner, const GCL_String& comment);
  void set_group(GCL_Status& st, const GCL_OSGroup& group, const GCL_String& comment);
  void comments(GCL_Status& st, GCL_String& out) const;
  void set_comments(GCL_Status& st, const GCL_String& comments);
  bool is_obsolete(GCL_Status& st) const;
  bool is_predefined(GCL_Status& st) const;
  bool is_guarded(GCL_Status& st) const;

  // Attributes and triggers. attributes: at most limit of them (any
  // negative limit: all), 16 a batch; the first flag of the trigger calls
  // is true for a plain trigger, false for an inheritable one.
  void attributes(GCL_Status& st, RPO_AttributeList& out, int limit) const;
  void set_attribute(GCL_Status& st, const RPO_Attribute& attribute, const GCL_String& comment);
  void remove_attribute(GCL_Status& st, const RPO_Attribute& attribute,
                        const GCL_String& comment);
  void add_trigger(GCL_Status& st, const RPO_TriggerType& type, bool plain, bool flag,
                   const GCL_String& comment);
  void remove_trigger(GCL_Status& st, const RPO_TriggerType& type, bool plain,
                      const GCL_String& comment);

  static RPO_VobObjectRep* null_instance();
  // The selector of null objects: database id 0 with no context; kept once
  // composed.
  static const RPO_ObjSelector& null_selector();

 protected:
  void set_metatype(const RPO_MetaType& mtype) { m_mtype = mtype; }

 private:
  RPO_Vob m_vob;
  mutable RPO_ObjectId m_oid;
  unsigned int m_dbid;
  RPO_MetaType m_mtype;
  mutable RPO_ObjSelector m_selector;

  static RPO_VobObjectRep* m_null_instance;
  static RPO_ObjSelector* s_null_selector;
};

#endif
