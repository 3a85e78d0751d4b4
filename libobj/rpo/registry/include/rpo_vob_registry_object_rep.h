// RPO_VobRegistryObjectRep: the registry's record of one VOB replica
// (RGY_KIND_VOB_OBJECT, in no region, keyed by its replica uuid): the object
// entry's host, path and attributes, and the VOB family uuid.
#ifndef VELO_RPO_VOB_REGISTRY_OBJECT_REP_H
#define VELO_RPO_VOB_REGISTRY_OBJECT_REP_H

#include "rpo_registry_entry_object_rep.h"

class RPO_VobRegistryObject;
class RPO_VobRegistryTagList;

class VELORPO_API RPO_VobRegistryObjectRep : public RPO_RegistryEntryObjectRep {
 public:
  RPO_VobRegistryObjectRep();
  explicit RPO_VobRegistryObjectRep(const RPO_VobRegistryObject& other);
  RPO_VobRegistryObjectRep(GCL_Status& st, rgy_entry_h_t_struct* const& entry);
  ~RPO_VobRegistryObjectRep() override;

  bool is_null() const override;
  std::ostream& insert(std::ostream& os) const override;
  long kind() const override;
  RPO_RegistryEntryKey key() const override;
  void rgy_entry_info(GCL_Status& st, RPO_RgyEntryInfo& info) const override;

  virtual GCL_Status& family_uuid(GCL_Status& st, RPO_Uuid& out) const;
  virtual const RPO_Uuid& family_uuid() const;
  // Every VOB tag, in any region, that names this object.
  virtual GCL_Status& tags(GCL_Status& st, RPO_VobRegistryTagList& out) const;

  void read_entry(GCL_Status& st, rgy_entry_h_t_struct* const& entry);
  void set_family_uuid(const RPO_Uuid& uuid) { m_family_uuid = uuid; }
  void update(const RPO_VobRegistryObjectRep& other);
  // The attribute words "pvob" and "sumvob", exactly.
  bool isa_pvob(GCL_Status& st) const;
  bool isa_pwfvob(GCL_Status& st) const;

  static RPO_VobRegistryObjectRep* null_instance();

 protected:
  RPO_Uuid m_family_uuid;

 private:
  bool has_attribute(GCL_Status& st, const char* word) const;
  static RPO_VobRegistryObjectRep* m_null_instance;
};

#endif
