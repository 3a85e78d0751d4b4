// RPO_VobRegistryObject: handle over a VOB registry object body.
#ifndef VELO_RPO_VOB_REGISTRY_OBJECT_H
#define VELO_RPO_VOB_REGISTRY_OBJECT_H

#include "rpo_registry_entry_object.h"
#include "rpo_vob_registry_object_rep.h"

class VELORPO_API RPO_VobRegistryObject : public RPO_RegistryEntryObject {
 public:
  RPO_VobRegistryObject();
  explicit RPO_VobRegistryObject(RPO_VobRegistryObjectRep* rep);
  // A new body read from the record; kept whatever the status says.
  RPO_VobRegistryObject(GCL_Status& st, rgy_entry_h_t_struct* const& entry);
  // Shares a kind-2 entry's body (ok); any other kind gives RPO_E_WRONG_KIND
  // and the null object.
  RPO_VobRegistryObject(GCL_Status& st, const RPO_RegistryEntry& entry);

  RPO_VobRegistryObjectRep* body() { return static_cast<RPO_VobRegistryObjectRep*>(m_body); }
  const RPO_VobRegistryObjectRep* body() const {
    return static_cast<const RPO_VobRegistryObjectRep*>(m_body);
  }

  const RPO_Uuid& family_uuid() const { return body()->family_uuid(); }
  GCL_Status& family_uuid(GCL_Status& st, RPO_Uuid& out) const {
    return body()->family_uuid(st, out);
  }
  GCL_Status& tags(GCL_Status& st, RPO_VobRegistryTagList& out) const {
    return body()->tags(st, out);
  }
  bool isa_pvob(GCL_Status& st) const { return body()->isa_pvob(st); }
  bool isa_pwfvob(GCL_Status& st) const { return body()->isa_pwfvob(st); }
  // Updates the shared body in place.
  void update(const RPO_VobRegistryObject& other) { body()->update(*other.body()); }
};

#endif
