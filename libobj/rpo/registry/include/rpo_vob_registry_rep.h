// RPO_VobRegistryRep: the VOB registry as one registry server host serves it:
// its regions and VOB registry objects (through their factories, whose
// caches every handle of that host shares), their observers, the client
// hosts of the server and the registry password check. One body per server
// host name for the life of the process (RPO_VobRegistryCache).
#ifndef VELO_RPO_VOB_REGISTRY_REP_H
#define VELO_RPO_VOB_REGISTRY_REP_H

#include "gcl_body.h"
#include "gcl_status.h"
#include "rpo_host.h"
#include "rpo_host_list.h"
#include "rpo_vob_region_factory.h"
#include "rpo_vob_region_observer.h"
#include "rpo_vob_rgy_obj_factory.h"
#include "rpo_vob_rgy_obj_observer.h"

class RPO_VobRegistryCache;

class VELORPO_API RPO_VobRegistryRep : public GCL_Body {
 public:
  // The null layout: a null host, no factories.
  RPO_VobRegistryRep();
  RPO_VobRegistryRep(GCL_Status& st, const RPO_Host& host);
  // For the default server host; not entered into the cache.
  explicit RPO_VobRegistryRep(GCL_Status& st);
  ~RPO_VobRegistryRep() override;

  bool is_null() const override;
  // Equal hashes of the server host names.
  bool operator==(const GCL_Body* other) const override;
  std::ostream& insert(std::ostream& os) const override;
  bool operator==(const RPO_VobRegistryRep& other) const { return hash() == other.hash(); }
  bool operator!=(const RPO_VobRegistryRep& other) const { return !(*this == other); }

  // The body of the host (made and cached on the first request for its name).
  static RPO_VobRegistryRep* get_rep(GCL_Status& st, const RPO_Host& host);
  // The body of the registry server host, asked of the registry each time.
  static RPO_VobRegistryRep* get_rep(GCL_Status& st);
  static RPO_VobRegistryCache* cache();
  static RPO_VobRegistryRep* null_instance();
  static void default_host(GCL_Status& st, RPO_Host& out);

  const RPO_Host& host() const { return *m_host; }
  GCL_Status& host(GCL_Status& st, RPO_Host& out) const;

  // On the null body every operation below that needs a factory, changes an
  // observer list or fills the host list sets RPO_E_FAILED; the flushes do
  // nothing.
  GCL_Status& region(GCL_Status& st, const GCL_String& name, RPO_VobRegion& out,
                     bool ask_registry) const;
  GCL_Status& region_list(GCL_Status& st, RPO_VobRegionList& out) const;
  GCL_Status& default_region(GCL_Status& st, RPO_VobRegion& out) const;
  GCL_Status& create_region(GCL_Status& st, RPO_VobRegionUpdate& update);
  GCL_Status& modify_region(GCL_Status& st, RPO_VobRegionUpdate& update);
  GCL_Status& remove_region(GCL_Status& st, const RPO_VobRegion& region);

  GCL_Status& object(GCL_Status& st, const RPO_Uuid& uuid, RPO_VobRegistryObject& out,
                     bool ask_registry) const;
  GCL_Status& object_list(GCL_Status& st, RPO_VobRegistryObjectList& out) const;
  GCL_Status& create_object(GCL_Status& st, RPO_VobRgyObjUpdate& update);
  GCL_Status& modify_object(GCL_Status& st, RPO_VobRgyObjUpdate& update);
  // Refused (RPO_E_ACCESS_REFUSED) when a tag of the object is public.
  void remove_object(GCL_Status& st, const RPO_VobRegistryObject& object);
  // password: the registry password, checked when a tag of the object is
  // public; passed to the mount client's check and nowhere else.
  void remove_object(GCL_Status& st, const RPO_VobRegistryObject& object,
                     const GCL_String& password);
  // Privileged: removes the object and every tag that names it without the
  // password rule.
  void force_remove_object(GCL_Status& st, const RPO_VobRegistryObject& object);

  GCL_Status& attach_region_observer(GCL_Status& st, const RPO_VobRegionObserver& observer);
  GCL_Status& detach_region_observer(GCL_Status& st, const RPO_VobRegionObserver& observer);
  GCL_Status& attach_object_observer(GCL_Status& st, const RPO_VobRgyObjObserver& observer);
  GCL_Status& detach_object_observer(GCL_Status& st, const RPO_VobRgyObjObserver& observer);

  void flush_cache();
  void flush_host_cache();
  void flush_region_cache();
  void flush_object_cache();

  // The server's client hosts, asked of the administration service once
  // until flush_host_cache; a failed fetch keeps nothing, so the next call
  // asks again.
  void host_list(GCL_Status& st, RPO_HostList& out) const;
  // True for the registry password; a wrong one is an answer (status ok).
  bool validate_password(GCL_Status& st, const GCL_String& password) const;
  unsigned hash() const;

 private:
  RPO_VobRegistryRep(const RPO_VobRegistryRep&) = delete;
  RPO_VobRegistryRep& operator=(const RPO_VobRegistryRep&) = delete;
  // False, with RPO_E_FAILED in the status, on the null body.
  bool usable(GCL_Status& st) const;
  bool has_public_tag(const RPO_VobRegistryTagList& tags, bool stop_at_first) const;

  RPO_Host* m_host;
  mutable RPO_HostList* m_host_list;
  RPO_VobRegionFactory* m_region_factory;
  RPO_VobRegionObserverList* m_region_observers;
  RPO_VobRgyObjFactory* m_object_factory;
  RPO_VobRgyObjObserverList* m_object_observers;

  static RPO_VobRegistryCache* m_cache;
  static RPO_VobRegistryRep* m_null_instance;
};

#endif
