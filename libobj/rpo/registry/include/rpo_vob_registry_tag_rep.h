// RPO_VobRegistryTagRep: a VOB tag entry (RGY_KIND_VOB_TAG): the tag fields,
// how the VOB is mounted, and the uuid of the VOB object entry it names. It can
// mount and unmount its VOB here and remembers whether it is mounted.
#ifndef VELO_RPO_VOB_REGISTRY_TAG_REP_H
#define VELO_RPO_VOB_REGISTRY_TAG_REP_H

#include "rpo_registry_entry_tag_rep.h"
#include "rpo_vob_mount_access.h"
#include "rpo_vob_mount_options.h"

class RPO_VobRegistryTag;

class VELORPO_API RPO_VobRegistryTagRep : public RPO_RegistryEntryTagRep {
 public:
  RPO_VobRegistryTagRep();
  explicit RPO_VobRegistryTagRep(const RPO_VobRegistryTag& other);
  RPO_VobRegistryTagRep(GCL_Status& st, rgy_entry_h_t_struct* const& entry);
  ~RPO_VobRegistryTagRep() override;

  bool is_null() const override;
  std::ostream& insert(std::ostream& os) const override;
  long kind() const override;
  RPO_RegistryEntryKey key() const override;
  void rgy_entry_info(GCL_Status& st, RPO_RgyEntryInfo& info) const override;

  virtual GCL_Status& mount_options(GCL_Status& st, RPO_VobMountOptions& out) const;
  virtual const RPO_VobMountOptions& mount_options() const;
  virtual GCL_Status& mount_access(GCL_Status& st, RPO_VobMountAccess& out) const;
  virtual const RPO_VobMountAccess& mount_access() const;

  void read_entry(GCL_Status& st, rgy_entry_h_t_struct* const& entry);
  void update(const RPO_VobRegistryTagRep& other);

  void mount(GCL_Status& st);
  void umount(GCL_Status& st);
  // use_recorded: a recorded answer may be given without asking again. When
  // the default region cannot be read the answer is no, and none is recorded.
  bool is_mounted(bool use_recorded) const;

  static RPO_VobRegistryTagRep* null_instance();

 protected:
  RPO_VobMountOptions m_mount_options;
  RPO_VobMountAccess m_mount_access;

 private:
  void record_mounted(bool mounted) const;
  // Absent until the first mount, unmount or test.
  mutable bool* m_mounted;
  static RPO_VobRegistryTagRep* m_null_instance;
};

#endif
