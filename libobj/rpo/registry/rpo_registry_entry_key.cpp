// RPO_RegistryEntryKey: the key a registry entry must be unique under.
#include "rpo_registry_entry_key.h"

// Carries one or two key and value pairs that RPO_RgyFactory::add_registry_entry searches for
// before it adds an entry. A secondary key of RGY_KEY_NONE means that only the first pair is
// searched for.
RPO_RegistryEntryKey::RPO_RegistryEntryKey() : m_key(RGY_KEY_NONE), m_secondary_key(RGY_KEY_NONE) {}

RPO_RegistryEntryKey::RPO_RegistryEntryKey(rgy_key_t key, const GCL_String& value)
    : m_key(key), m_value(value), m_secondary_key(RGY_KEY_NONE) {}

RPO_RegistryEntryKey::RPO_RegistryEntryKey(rgy_key_t key, const GCL_String& value,
                                           rgy_key_t secondary_key,
                                           const GCL_String& secondary_value)
    : m_key(key),
      m_value(value),
      m_secondary_key(secondary_key),
      m_secondary_value(secondary_value) {}
