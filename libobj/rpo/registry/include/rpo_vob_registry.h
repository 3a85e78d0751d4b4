// RPO_VobRegistry: the entry point of the registry side: the VOB registry of
// one registry server host, with its regions, VOB registry objects, their
// observers, the server's client hosts and the registry password check. All
// handles for one server host name share one body for the life of the
// process, and with it every cache below it.
#ifndef VELO_RPO_VOB_REGISTRY_H
#define VELO_RPO_VOB_REGISTRY_H

#include "gcl_handle.h"
#include "rpo_vob_registry_rep.h"

class VELORPO_API RPO_VobRegistry : public GCL_Handle<RPO_VobRegistryRep> {
 public:
  // The null registry: test the status of the other constructors before use.
  RPO_VobRegistry();
  // The registry of the registry server host (asked of the registry).
  explicit RPO_VobRegistry(GCL_Status& st);
  RPO_VobRegistry(GCL_Status& st, const RPO_Host& host);

  const RPO_Host& host() const { return body()->host(); }
  GCL_Status& host(GCL_Status& st, RPO_Host& out) const { return body()->host(st, out); }
  static void default_host(GCL_Status& st, RPO_Host& out) {
    RPO_VobRegistryRep::default_host(st, out);
  }

  GCL_Status& region(GCL_Status& st, const GCL_String& name, RPO_VobRegion& out,
                     bool ask_registry) const {
    return body()->region(st, name, out, ask_registry);
  }
  GCL_Status& region_list(GCL_Status& st, RPO_VobRegionList& out) const {
    return body()->region_list(st, out);
  }
  GCL_Status& default_region(GCL_Status& st, RPO_VobRegion& out) const {
    return body()->default_region(st, out);
  }
  GCL_Status& create_region(GCL_Status& st, RPO_VobRegionUpdate& update) {
    return body()->create_region(st, update);
  }
  GCL_Status& modify_region(GCL_Status& st, RPO_VobRegionUpdate& update) {
    return body()->modify_region(st, update);
  }
  GCL_Status& remove_region(GCL_Status& st, const RPO_VobRegion& region) {
    return body()->remove_region(st, region);
  }

  GCL_Status& object(GCL_Status& st, const RPO_Uuid& uuid, RPO_VobRegistryObject& out,
                     bool ask_registry) const {
    return body()->object(st, uuid, out, ask_registry);
  }
  GCL_Status& object_list(GCL_Status& st, RPO_VobRegistryObjectList& out) const {
    return body()->object_list(st, out);
  }
  GCL_Status& create_object(GCL_Status& st, RPO_VobRgyObjUpdate& update) {
    return body()->create_object(st, update);
  }
  GCL_Status& modify_object(GCL_Status& st, RPO_VobRgyObjUpdate& update) {
    return body()->modify_object(st, update);
  }
  // Refused (RPO_E_ACCESS_REFUSED) when a tag of the object is public.
  void remove_object(GCL_Status& st, const RPO_VobRegistryObject& object) {
    body()->remove_object(st, object);
  }
  // With the registry password, needed when a tag of the object is public.
  void remove_object(GCL_Status& st, const RPO_VobRegistryObject& object,
                     const GCL_String& password) {
    body()->remove_object(st, object, password);
  }
  // Privileged: removes the object and all its tags, public ones included,
  // without the password rule.
  void force_remove_object(GCL_Status& st, const RPO_VobRegistryObject& object) {
    body()->force_remove_object(st, object);
  }

  GCL_Status& attach_region_observer(GCL_Status& st, const RPO_VobRegionObserver& observer) {
    return body()->attach_region_observer(st, observer);
  }
  GCL_Status& detach_region_observer(GCL_Status& st, const RPO_VobRegionObserver& observer) {
    return body()->detach_region_observer(st, observer);
  }
  GCL_Status& attach_object_observer(GCL_Status& st, const RPO_VobRgyObjObserver& observer) {
    return body()->attach_object_observer(st, observer);
  }
  GCL_Status& detach_object_observer(GCL_Status& st, const RPO_VobRgyObjObserver& observer) {
    return body()->detach_object_observer(st, observer);
  }

  void flush_cache() { body()->flush_cache(); }
  void flush_host_cache() { body()->flush_host_cache(); }
  void flush_region_cache() { body()->flush_region_cache(); }
  void flush_object_cache() { body()->flush_object_cache(); }

  void host_list(GCL_Status& st, RPO_HostList& out) const { body()->host_list(st, out); }
  bool validate_password(GCL_Status& st, const GCL_String& password) const {
    return body()->validate_password(st, password);
  }
  unsigned hash() const { return body()->hash(); }
};

#endif
