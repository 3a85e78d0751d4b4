// RPO_VobRgyTagUpdate: handle over a VOB tag update. Made from a tag, it
// describes a change to that tag (modify_tag); made empty, a new tag
// (create_tag): its first setter gives it a body of its own. Copies share
// the body, so a setter through one is seen through all.
#ifndef VELO_RPO_VOB_RGY_TAG_UPDATE_H
#define VELO_RPO_VOB_RGY_TAG_UPDATE_H

#include "rpo_vob_registry_tag.h"
#include "rpo_vob_rgy_tag_update_rep.h"

class VELORPO_API RPO_VobRgyTagUpdate : public RPO_VobRegistryTag {
 public:
  RPO_VobRgyTagUpdate();
  explicit RPO_VobRgyTagUpdate(const RPO_VobRegistryTag& tag);

  RPO_VobRgyTagUpdateRep* body() { return static_cast<RPO_VobRgyTagUpdateRep*>(m_body); }
  const RPO_VobRgyTagUpdateRep* body() const {
    return static_cast<const RPO_VobRgyTagUpdateRep*>(m_body);
  }

  void set_object(const RPO_VobRegistryObject& object) { own()->set_object(object); }
  void set_object(const RPO_Uuid& uuid) { own()->set_object(uuid); }
  void set_name(const GCL_String& name) { own()->set_name(name); }
  void set_comment(const GCL_String& comment) { own()->set_comment(comment); }
  void set_host(const RPO_Host& host) { own()->set_host(host); }
  void set_gpath(const GCL_String& gpath) { own()->set_gpath(gpath); }
  void set_mount_options(const RPO_VobMountOptions& options) { own()->set_mount_options(options); }
  void set_mount_access(const RPO_VobMountAccess& access) { own()->set_mount_access(access); }
  void set_region_name(const GCL_String& region) { own()->set_region_name(region); }

  bool uuid_modified() const { return body()->uuid_modified(); }
  const RPO_Uuid& original_uuid() const { return body()->original_uuid(); }
  bool name_modified() const { return body()->name_modified(); }
  const GCL_String& original_name() const { return body()->original_name(); }
  bool comment_modified() const { return body()->comment_modified(); }
  const GCL_String& original_comment() const { return body()->original_comment(); }
  bool host_modified() const { return body()->host_modified(); }
  const RPO_Host& original_host() const { return body()->original_host(); }
  bool gpath_modified() const { return body()->gpath_modified(); }
  const GCL_String& original_gpath() const { return body()->original_gpath(); }
  bool mount_options_modified() const { return body()->mount_options_modified(); }
  const RPO_VobMountOptions& original_mount_options() const {
    return body()->original_mount_options();
  }
  bool mount_access_modified() const { return body()->mount_access_modified(); }
  const RPO_VobMountAccess& original_mount_access() const {
    return body()->original_mount_access();
  }
  bool region_name_modified() const { return body()->region_name_modified(); }
  const GCL_String& original_region_name() const { return body()->original_region_name(); }

  // Commits the pending values; update(other) still copies another's values in.
  void update() { body()->update(); }
  using RPO_VobRegistryTag::update;

 private:
  // The body, after giving a handle on a null body a new one of its own.
  RPO_VobRgyTagUpdateRep* own();
};

#endif
