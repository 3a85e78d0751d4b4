// Restoring a removed registry entry after a failed modify.
#include "rpo_rgy_restore.h"

// Adds the original entry back under a status of its own, so the caller's st keeps the failure
// that led here. Only when this second add fails too does st gain a line naming the lost entry.
void rpo_rgy_restore(RPO_RgyFactory& factory, GCL_Status& st, const RPO_RegistryEntry& original,
                     const char* what, const GCL_String& name) {
  GCL_Status restored;
  factory.add_registry_entry(restored, original);
  if (restored.is_ok()) return;
  GCL_String line("The original registry entry of ");
  line.append(what).append(" \"").append(name).append("\" could not be put back; ");
  line.append("it is missing from the registry.\n");
  st.add_message(line);
}
