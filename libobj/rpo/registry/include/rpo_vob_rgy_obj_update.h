// RPO_VobRgyObjUpdate: handle over a VOB registry object update; made from an
// object for a modify, made empty for a create (the first setter gives it a
// body of its own). Copies share the body.
#ifndef VELO_RPO_VOB_RGY_OBJ_UPDATE_H
#define VELO_RPO_VOB_RGY_OBJ_UPDATE_H

#include "rpo_vob_registry_object.h"
#include "rpo_vob_rgy_obj_update_rep.h"

class VELORPO_API RPO_VobRgyObjUpdate : public RPO_VobRegistryObject {
 public:
  RPO_VobRgyObjUpdate();
  explicit RPO_VobRgyObjUpdate(const RPO_VobRegistryObject& object);

  RPO_VobRgyObjUpdateRep* body() { return static_cast<RPO_VobRgyObjUpdateRep*>(m_body); }
  const RPO_VobRgyObjUpdateRep* body() const {
    return static_cast<const RPO_VobRgyObjUpdateRep*>(m_body);
  }

  void set_uuid(const RPO_Uuid& uuid) { own()->set_uuid(uuid); }
  void set_family_uuid(const RPO_Uuid& uuid) { own()->set_family_uuid(uuid); }
  void set_host(const RPO_Host& host) { own()->set_host(host); }
  void set_hpath(const GCL_String& hpath) { own()->set_hpath(hpath); }
  void set_attributes(const GCL_StringList& attributes) { own()->set_attributes(attributes); }

  bool uuid_modified() const { return body()->uuid_modified(); }
  const RPO_Uuid& original_uuid() const { return body()->original_uuid(); }
  bool family_uuid_modified() const { return body()->family_uuid_modified(); }
  const RPO_Uuid& original_family_uuid() const { return body()->original_family_uuid(); }
  bool host_modified() const { return body()->host_modified(); }
  const RPO_Host& original_host() const { return body()->original_host(); }
  bool hpath_modified() const { return body()->hpath_modified(); }
  const GCL_String& original_hpath() const { return body()->original_hpath(); }
  bool attributes_modified() const { return body()->attributes_modified(); }
  const GCL_StringList& original_attributes() const { return body()->original_attributes(); }

  // Commits the pending values; update(other) still copies another's values in.
  void update() { body()->update(); }
  using RPO_VobRegistryObject::update;

 private:
  RPO_VobRgyObjUpdateRep* own();
};

#endif
