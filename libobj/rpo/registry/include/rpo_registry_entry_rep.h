// RPO_RegistryEntryRep: the body every typed registry entry derives from. It
// holds the entry's uuid (filled by the typed bodies) and its attribute
// words (key 18). Reading runs base first through each class's own
// read_entry; writing through the virtual rgy_entry_info, base first.
#ifndef VELO_RPO_REGISTRY_ENTRY_REP_H
#define VELO_RPO_REGISTRY_ENTRY_REP_H

#include <cstdint>

#include "gcl_body.h"
#include "gcl_status.h"
#include "gcl_string_list.h"
#include "rgy.h"
#include "rpo_registry_entry_key.h"
#include "rpo_uuid.h"
#include "velorpo_export.h"

class RPO_RegistryEntry;
class RPO_RgyEntryInfo;

class VELORPO_API RPO_RegistryEntryRep : public GCL_Body {
 public:
  RPO_RegistryEntryRep();
  explicit RPO_RegistryEntryRep(const RPO_RegistryEntry& other);
  RPO_RegistryEntryRep(GCL_Status& st, rgy_entry_h_t_struct* const& entry);
  ~RPO_RegistryEntryRep() override;

  bool is_null() const override;
  // Equal uuids, whatever the attributes.
  bool operator==(const GCL_Body* other) const override;
  std::ostream& insert(std::ostream& os) const override;

  virtual GCL_Status& uuid(GCL_Status& st, RPO_Uuid& out) const;
  virtual const RPO_Uuid& uuid() const;
  virtual GCL_Status& attributes(GCL_Status& st, GCL_StringList& out) const;
  virtual const GCL_StringList& attributes() const;
  virtual uint32_t hash() const;
  virtual long kind() const;
  virtual RPO_RegistryEntryKey key() const;
  // Writes this body's fields into the record info holds; on failure the
  // status says why and info holds none.
  virtual void rgy_entry_info(GCL_Status& st, RPO_RgyEntryInfo& info) const;
  virtual void clear();

  void read_entry(GCL_Status& st, rgy_entry_h_t_struct* const& entry);
  void set_attributes(const GCL_StringList& list);
  void update(const RPO_RegistryEntryRep& other);

  // The key-18 text form: words split at every delimiter, empty words kept
  // ("" is one empty word); joined with one delimiter between neighbours.
  static void split_attributes(const GCL_String& text, GCL_StringList& out);
  static GCL_String join_attributes(const GCL_StringList& list);

  static RPO_RegistryEntryRep* null_instance();
  static const GCL_String m_attr_list_delim;

 protected:
  RPO_Uuid m_uuid;
  GCL_StringList m_attributes;

 private:
  static RPO_RegistryEntryRep* m_null_instance;
};

#endif
