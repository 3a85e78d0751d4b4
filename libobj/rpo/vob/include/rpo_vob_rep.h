// RPO_VobRep: the body of an open VOB. It holds the VOB library's handle
// (never closed here), the facts read once at the open, and the five
// managers it makes and owns.
#ifndef VELO_RPO_VOB_REP_H
#define VELO_RPO_VOB_REP_H

#include <cstdint>
#include <iosfwd>

#include "gcl_body.h"
#include "gcl_status.h"
#include "gcl_string.h"
#include "rpo_obj_selector.h"
#include "rpo_object_id.h"
#include "velorpo_export.h"
#include "vob.h"

// Ties one open VOB's handle, ids and managers together in a body that handles can share. The
// constructors start from a raw handle, a tag, a registry tag, a selector or an object id and
// report through st, so a caller must read st before using the result. Queries and lock changes
// work on that one body, while the null body and the observer list are static and so common to the
// whole process.
class GCL_Credentials;
class RPO_AttributeManager;
class RPO_BranchManager;
class RPO_ElementManager;
class RPO_Event;
class RPO_HyperlinkManager;
class RPO_LabelManager;
class RPO_Lock;
class RPO_VobObserver;
class RPO_VobObserverList;
class RPO_VobRegistryTag;
class RPO_VobTag;
class RPO_ViewTagList;

class VELORPO_API RPO_VobRep : public GCL_Body {
 public:
  // Says which kind of id the object-id constructor is given. That constructor takes a plain int,
  // so the compiler does not check the value passed.
  enum OidType { VOB_OID = 0, REPLICA_OID = 1 };

  RPO_VobRep();
  RPO_VobRep(const RPO_VobRep& other);
  RPO_VobRep(GCL_Status& st, vob_vob_h_t_struct* const& handle);
  RPO_VobRep(GCL_Status& st, const RPO_VobTag& tag);
  RPO_VobRep(GCL_Status& st, const RPO_VobRegistryTag& tag);
  RPO_VobRep(GCL_Status& st, const RPO_ObjSelector& selector);
  RPO_VobRep(GCL_Status& st, const RPO_ObjectId& oid, int oid_type);
  ~RPO_VobRep() override;
  RPO_VobRep& operator=(const RPO_VobRep&) = delete;

  // The handle alone decides: a body that has a replica id but no handle is still null.
  bool is_null() const override { return m_handle == nullptr; }
  bool operator==(const GCL_Body* other) const override;
  std::ostream& insert(std::ostream& os) const override;
  // Null in this class; a derived body can override the pair to return itself, which spares
  // callers a dynamic_cast.
  virtual RPO_VobRep* downcast_to_pvob_rep() { return nullptr; }
  virtual const RPO_VobRep* downcast_to_pvob_rep() const { return nullptr; }

  // Only the replica ids count: two bodies that reached the same replica through different handles
  // are equal, even if their managers differ.
  bool operator==(const RPO_VobRep& other) const { return m_replica_oid == other.m_replica_oid; }
  bool operator!=(const RPO_VobRep& other) const { return !(*this == other); }

  void init(GCL_Status& st);
  void clear();

  // Returns a reference to the member itself, so it is valid only while the body lives and shows
  // any later change of m_handle.
  vob_vob_h_t_struct* const& handle() const { return m_handle; }
  unsigned int dbid() const { return m_dbid; }
  const RPO_ObjectId& replica_oid() const { return m_replica_oid; }
  bool isa_pvob() const { return m_pvob; }
  RPO_ObjSelector selector() const;
  GCL_String name() const;
  void tag(GCL_Status& st, RPO_VobTag& out) const;
  void mount_pathname(GCL_Status& st, GCL_String& out) const;
  void predefined_object_util(GCL_Status& st, const vob_wkobj_t& number, unsigned int& dbid) const;
  void creation_event(GCL_Status& st, RPO_Event& out) const;
  bool is_replicated(GCL_Status& st) const;

  // The five manager references lead to objects the body owns and must not outlive it.
  RPO_AttributeManager& attribute_manager();
  RPO_LabelManager& label_manager();
  RPO_BranchManager& branch_manager();
  RPO_ElementManager& element_manager();
  RPO_HyperlinkManager& hyperlink_manager();

  // Locks, access rights, views and the observers of all VOBs.
  void view_list(GCL_Status& st, RPO_ViewTagList& out) const;
  void access_rights(GCL_Status& st, GCL_Credentials& out) const;
  void set_access_rights(GCL_Status& st, const GCL_Credentials& credentials);
  void lock_info(GCL_Status& st, RPO_Lock& out) const;
  void lock(GCL_Status& st, const RPO_Lock& lock, bool flag);
  void unlock(GCL_Status& st, const GCL_String& comment);
  static void attach_observer(GCL_Status& st, const RPO_VobObserver& observer);
  static void detach_observer(GCL_Status& st, const RPO_VobObserver& observer);

  static RPO_VobRep* null_instance();

 private:
  void resolve(GCL_Status& st, const GCL_String& name);
  // Only declared here, so it can be instantiated just where its definition is visible.
  template <class Notify>
  void notify(Notify tell) const;

  vob_vob_h_t_struct* m_handle;
  uint32_t m_dbid;
  RPO_ObjectId m_replica_oid;
  bool m_pvob;
  RPO_AttributeManager* m_attribute_manager;
  RPO_LabelManager* m_label_manager;
  RPO_BranchManager* m_branch_manager;
  RPO_ElementManager* m_element_manager;
  RPO_HyperlinkManager* m_hyperlink_manager;

  static RPO_VobRep* m_null_instance;
  static RPO_VobObserverList* m_observer_list;
};

#endif
