// RPO_VobRegionRep: a region with its VOB tags. It owns the region's VOB tag
// factory (made on first need, for the name the region has then) and the
// tag observers, and it enforces the password rule for public tags: making
// a tag public, changing a public tag and removing one need the registry
// password.
#ifndef VELO_RPO_VOB_REGION_REP_H
#define VELO_RPO_VOB_REGION_REP_H

#include "rpo_region_rep.h"
#include "rpo_vob_registry_tag_list.h"
#include "rpo_vob_rgy_tag_factory.h"
#include "rpo_vob_rgy_tag_observer.h"
#include "rpo_vob_rgy_tag_update.h"

class RPO_VobRegion;

class VELORPO_API RPO_VobRegionRep : public RPO_RegionRep {
 public:
  RPO_VobRegionRep();
  explicit RPO_VobRegionRep(const RPO_VobRegion& other);
  // Reads the region, then makes its tag factory for the name read,
  // whatever the status.
  RPO_VobRegionRep(GCL_Status& st, rgy_entry_h_t_struct* const& entry);
  ~RPO_VobRegionRep() override;

  bool is_null() const override;
  // Equal names (exact), whatever the comments.
  bool operator==(const GCL_Body* other) const override;

  virtual GCL_Status& tag(GCL_Status& st, const GCL_String& name, RPO_VobRegistryTag& out,
                          bool ask_registry) const;
  virtual GCL_Status& tag_list(GCL_Status& st, RPO_VobRegistryTagList& out) const;
  // password: the registry password, needed when the tag is or becomes
  // public. It is passed to the mount client's check and nowhere else.
  virtual GCL_Status& create_tag(GCL_Status& st, RPO_VobRgyTagUpdate& update,
                                 const GCL_String& password);
  virtual GCL_Status& modify_tag(GCL_Status& st, RPO_VobRgyTagUpdate& update,
                                 const GCL_String& password);
  virtual GCL_Status& remove_tag(GCL_Status& st, const RPO_VobRegistryTag& tag,
                                 const GCL_String& password);
  virtual GCL_Status& attach_observer(GCL_Status& st, const RPO_VobRgyTagObserver& observer);
  virtual GCL_Status& detach_observer(GCL_Status& st, const RPO_VobRgyTagObserver& observer);

  RPO_VobRgyTagFactory& factory();
  const RPO_VobRgyTagFactory& factory() const;
  // Empties the tag cache (making the factory if need be) and tells the
  // tag observers.
  void flush_cache();
  // Privileged: removes the tag without the password rule, then tells the
  // tag observers. For the forced removal of a VOB registry object.
  GCL_Status& force_remove_tag(GCL_Status& st, const RPO_VobRegistryTag& tag);
  bool operator==(const RPO_VobRegionRep& other) const;
  bool operator!=(const RPO_VobRegionRep& other) const { return !(*this == other); }

  static RPO_VobRegionRep* null_instance();

 private:
  enum Change { CREATE, MODIFY, REMOVE };
  // The password rule: false, with the status set, when the change is
  // refused or its checks failed.
  bool may_change(GCL_Status& st, Change change, const RPO_VobRegistryTag& tag, bool is_public,
                  const GCL_String& password) const;
  // Whether the registry holds a public VOB tag of that name in this region
  // now, read past the cache; false with a failure status when it cannot tell.
  bool registry_says_public(GCL_Status& st, const GCL_String& name) const;
  void notify(Change change, const RPO_VobRegistryTag& tag) const;

  mutable RPO_VobRgyTagFactory* m_factory;
  RPO_VobRgyTagObserverList* m_observers;
  static RPO_VobRegionRep* m_null_instance;
};

#endif
