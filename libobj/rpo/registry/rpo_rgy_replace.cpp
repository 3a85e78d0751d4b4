// Replacing a registry entry without losing it.
#include "rpo_rgy_replace.h"

namespace rpo_rgy {

// The old entry is removed before the changed one is added, because add_registry_entry() answers
// RPO_E_DUPLICATE while an entry with the same key exists.
bool replace(RPO_RgyFactory& factory, GCL_Status& st, const char* region, rgy_key_t key,
             const GCL_String& text, const RPO_RegistryEntry& changed,
             const RPO_RegistryEntry& original, const char* what, const GCL_String& name) {
  int rc = rgy_remove_by_string(changed.kind(), 0, region, key, text.c_str());
  if (rc != 0) {
    st.set(rc);
    return false;
  }
  factory.add_registry_entry(st, changed);
  if (st.is_ok()) return true;
  // A separate status for the restore, so that st still tells why the changed entry was refused,
  // even when the original goes back.
  GCL_Status restored;
  factory.add_registry_entry(restored, original);
  if (!restored.is_ok()) {
    GCL_String line("The original registry entry of ");
    line.append(what).append(" \"").append(name).append("\" could not be put back; ");
    line.append("it is missing from the registry.\n");
    st.add_message(line);
  }
  return false;
}

}  // namespace rpo_rgy
