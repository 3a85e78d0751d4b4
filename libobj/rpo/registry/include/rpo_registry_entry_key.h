// RPO_RegistryEntryKey: the key a registry entry is found by and must be
// unique under, with an optional secondary key (RGY_KEY_NONE when absent).
#ifndef VELO_RPO_REGISTRY_ENTRY_KEY_H
#define VELO_RPO_REGISTRY_ENTRY_KEY_H

#include "gcl_string.h"
#include "rgy.h"
#include "velorpo_export.h"

class VELORPO_API RPO_RegistryEntryKey {
 public:
  RPO_RegistryEntryKey();
  RPO_RegistryEntryKey(rgy_key_t key, const GCL_String& value);
  RPO_RegistryEntryKey(rgy_key_t key, const GCL_String& value, rgy_key_t secondary_key,
                       const GCL_String& secondary_value);

  rgy_key_t key() const { return m_key; }
  const GCL_String& value() const { return m_value; }
  rgy_key_t secondary_key() const { return m_secondary_key; }
  const GCL_String& secondary_value() const { return m_secondary_value; }

 private:
  rgy_key_t m_key;
  GCL_String m_value;
  rgy_key_t m_secondary_key;
  GCL_String m_secondary_value;
};

#endif
