// RPO_RegistryEntryObjectRep: what every storage (object) entry has: a host
// and a host-local path.
#ifndef VELO_RPO_REGISTRY_ENTRY_OBJECT_REP_H
#define VELO_RPO_REGISTRY_ENTRY_OBJECT_REP_H

#include "rpo_host.h"
#include "rpo_registry_entry_rep.h"

// Extends the common entry body with a host handle and a path, read by read_entry and written by
// rgy_entry_info. Equality, hash, kind and key are not overridden here, so two entries with the
// same host and path but different uuids are unequal.
class RPO_RegistryEntryObject;

class VELORPO_API RPO_RegistryEntryObjectRep : public RPO_RegistryEntryRep {
 public:
  RPO_RegistryEntryObjectRep();
  explicit RPO_RegistryEntryObjectRep(const RPO_RegistryEntryObject& other);
  RPO_RegistryEntryObjectRep(GCL_Status& st, rgy_entry_h_t_struct* const& entry);
  ~RPO_RegistryEntryObjectRep() override;

  bool is_null() const override;
  std::ostream& insert(std::ostream& os) const override;
  void rgy_entry_info(GCL_Status& st, RPO_RgyEntryInfo& info) const override;
  void clear() override;

  virtual GCL_Status& host(GCL_Status& st, RPO_Host& out) const;
  virtual const RPO_Host& host() const;
  virtual GCL_Status& hpath(GCL_Status& st, GCL_String& out) const;
  virtual const GCL_String& hpath() const;

  void read_entry(GCL_Status& st, rgy_entry_h_t_struct* const& entry);
  // Overloads by argument type and is not virtual: through a base pointer only the base's update
  // is reached, and host and path stay as they were.
  void update(const RPO_RegistryEntryObjectRep& other);

  static RPO_RegistryEntryObjectRep* null_instance();

 protected:
  RPO_Host m_host;
  GCL_String m_hpath;

 private:
  static RPO_RegistryEntryObjectRep* m_null_instance;
};

#endif
