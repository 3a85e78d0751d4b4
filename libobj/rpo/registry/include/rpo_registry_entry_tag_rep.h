// RPO_RegistryEntryTagRep: what every tag entry has: a name in a region, the
// serving host, a global path ("<no-gpath>" in the registry when empty) and
// a comment.
#ifndef VELO_RPO_REGISTRY_ENTRY_TAG_REP_H
#define VELO_RPO_REGISTRY_ENTRY_TAG_REP_H

#include "rpo_host.h"
#include "rpo_registry_entry_rep.h"

class RPO_RegistryEntryTag;

class VELORPO_API RPO_RegistryEntryTagRep : public RPO_RegistryEntryRep {
 public:
  RPO_RegistryEntryTagRep();
  explicit RPO_RegistryEntryTagRep(const RPO_RegistryEntryTag& other);
  RPO_RegistryEntryTagRep(GCL_Status& st, rgy_entry_h_t_struct* const& entry);
  ~RPO_RegistryEntryTagRep() override;

  bool is_null() const override;
  bool operator==(const GCL_Body* other) const override;
  std::ostream& insert(std::ostream& os) const override;
  void rgy_entry_info(GCL_Status& st, RPO_RgyEntryInfo& info) const override;
  void clear() override;

  virtual GCL_Status& name(GCL_Status& st, GCL_String& out) const;
  virtual const GCL_String& name() const;
  virtual GCL_Status& host(GCL_Status& st, RPO_Host& out) const;
  virtual const RPO_Host& host() const;
  virtual GCL_Status& gpath(GCL_Status& st, GCL_String& out) const;
  virtual const GCL_String& gpath() const;
  virtual GCL_Status& comment(GCL_Status& st, GCL_String& out) const;
  virtual const GCL_String& comment() const;
  virtual GCL_Status& region_name(GCL_Status& st, GCL_String& out) const;
  virtual const GCL_String& region_name() const;

  void read_entry(GCL_Status& st, rgy_entry_h_t_struct* const& entry);
  void update(const RPO_RegistryEntryTagRep& other);
  // Equal names, region names (exact) and uuids.
  bool operator==(const RPO_RegistryEntryTagRep& other) const;
  bool operator!=(const RPO_RegistryEntryTagRep& other) const { return !(*this == other); }

  static RPO_RegistryEntryTagRep* null_instance();
  // The registry's text for an empty global path.
  static const char* const NO_GPATH;

 protected:
  GCL_String m_name;
  RPO_Host m_host;
  GCL_String m_gpath;
  GCL_String m_comment;
  GCL_String m_region_name;

 private:
  static RPO_RegistryEntryTagRep* m_null_instance;
};

#endif
