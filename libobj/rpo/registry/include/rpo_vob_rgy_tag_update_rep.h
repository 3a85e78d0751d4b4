// RPO_VobRgyTagUpdateRep: a VOB tag, or a change to one, before it goes to
// the registry. The inherited fields are the original values; each setter
// fills a pending value, and every getter answers with the pending value
// where one is set. update() commits the pending values into the originals
// and keeps them set.
#ifndef VELO_RPO_VOB_RGY_TAG_UPDATE_REP_H
#define VELO_RPO_VOB_RGY_TAG_UPDATE_REP_H

#include <memory>

#include "rpo_vob_registry_tag_rep.h"

class RPO_VobRegistryObject;

class VELORPO_API RPO_VobRgyTagUpdateRep : public RPO_VobRegistryTagRep {
 public:
  RPO_VobRgyTagUpdateRep();
  explicit RPO_VobRgyTagUpdateRep(const RPO_VobRegistryTag& tag);
  ~RPO_VobRgyTagUpdateRep() override;

  bool is_null() const override;
  GCL_Status& uuid(GCL_Status& st, RPO_Uuid& out) const override;
  const RPO_Uuid& uuid() const override;
  long kind() const override;
  GCL_Status& name(GCL_Status& st, GCL_String& out) const override;
  const GCL_String& name() const override;
  GCL_Status& host(GCL_Status& st, RPO_Host& out) const override;
  const RPO_Host& host() const override;
  GCL_Status& gpath(GCL_Status& st, GCL_String& out) const override;
  const GCL_String& gpath() const override;
  GCL_Status& comment(GCL_Status& st, GCL_String& out) const override;
  const GCL_String& comment() const override;
  GCL_Status& region_name(GCL_Status& st, GCL_String& out) const override;
  const GCL_String& region_name() const override;
  GCL_Status& mount_options(GCL_Status& st, RPO_VobMountOptions& out) const override;
  const RPO_VobMountOptions& mount_options() const override;
  GCL_Status& mount_access(GCL_Status& st, RPO_VobMountAccess& out) const override;
  const RPO_VobMountAccess& mount_access() const override;

  // The replica uuid of the VOB object the tag names.
  virtual void set_object(const RPO_VobRegistryObject& object);
  virtual void set_object(const RPO_Uuid& uuid);
  virtual bool uuid_modified() const;
  virtual const RPO_Uuid& original_uuid() const;
  virtual void set_name(const GCL_String& name);
  virtual bool name_modified() const;
  virtual const GCL_String& original_name() const;
  virtual void set_comment(const GCL_String& comment);
  virtual bool comment_modified() const;
  virtual const GCL_String& original_comment() const;
  virtual void set_host(const RPO_Host& host);
  virtual bool host_modified() const;
  virtual const RPO_Host& original_host() const;
  virtual void set_gpath(const GCL_String& gpath);
  virtual bool gpath_modified() const;
  virtual const GCL_String& original_gpath() const;
  // Set counts as modified, whatever the value.
  virtual void set_mount_options(const RPO_VobMountOptions& options);
  virtual bool mount_options_modified() const;
  virtual const RPO_VobMountOptions& original_mount_options() const;
  virtual void set_mount_access(const RPO_VobMountAccess& access);
  virtual bool mount_access_modified() const;
  virtual const RPO_VobMountAccess& original_mount_access() const;
  virtual void set_region_name(const GCL_String& region);
  virtual bool region_name_modified() const;
  virtual const GCL_String& original_region_name() const;

  void update();

  static RPO_VobRgyTagUpdateRep* null_instance();

 private:
  std::unique_ptr<RPO_Uuid> m_new_uuid;
  std::unique_ptr<GCL_String> m_new_name;
  std::unique_ptr<GCL_String> m_new_comment;
  std::unique_ptr<RPO_Host> m_new_host;
  std::unique_ptr<GCL_String> m_new_gpath;
  std::unique_ptr<RPO_VobMountOptions> m_new_mount_options;
  std::unique_ptr<RPO_VobMountAccess> m_new_mount_access;
  std::unique_ptr<GCL_String> m_new_region_name;
  static RPO_VobRgyTagUpdateRep* m_null_instance;
};

#endif
