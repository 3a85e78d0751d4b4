// RPO_RegionRep: a region entry (RGY_KIND_REGION): a name, unique in the whole
// registry, and a comment.
#ifndef VELO_RPO_REGION_REP_H
#define VELO_RPO_REGION_REP_H

#include "rpo_registry_entry_rep.h"

// Extends the common entry body with a name and a comment. The data comes in from a registry
// record through read_entry or from another body through update, and goes out through
// rgy_entry_info. Equality, hash, kind and key are overridden here, so region bodies are compared
// by their own rule and not by the base's uuid.
class RPO_Region;

class VELORPO_API RPO_RegionRep : public RPO_RegistryEntryRep {
 public:
  RPO_RegionRep();
  explicit RPO_RegionRep(const RPO_Region& other);
  RPO_RegionRep(GCL_Status& st, rgy_entry_h_t_struct* const& entry);
  ~RPO_RegionRep() override;

  bool is_null() const override;
  // Equal names (exact); the uuid plays no part.
  bool operator==(const GCL_Body* other) const override;
  std::ostream& insert(std::ostream& os) const override;
  uint32_t hash() const override;
  long kind() const override;
  RPO_RegistryEntryKey key() const override;
  void rgy_entry_info(GCL_Status& st, RPO_RgyEntryInfo& info) const override;
  void clear() override;

  virtual GCL_Status& name(GCL_Status& st, GCL_String& out) const;
  virtual const GCL_String& name() const;
  virtual GCL_Status& comment(GCL_Status& st, GCL_String& out) const;
  virtual const GCL_String& comment() const;

  // Not virtual: called through a base pointer, the base's read_entry runs instead and leaves name
  // and comment unread.
  void read_entry(GCL_Status& st, rgy_entry_h_t_struct* const& entry);
  void update(const RPO_RegionRep& other);

  static RPO_RegionRep* null_instance();

 protected:
  GCL_String m_name;
  GCL_String m_comment;

 private:
  static RPO_RegionRep* m_null_instance;
};

#endif
