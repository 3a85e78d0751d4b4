// Putting back an entry that a modify removed, when the add of the changed
// entry failed (private to the registry factories).
#ifndef VELO_RPO_RGY_RESTORE_H
#define VELO_RPO_RGY_RESTORE_H

#include "gcl_status.h"
#include "rpo_rgy_factory.h"

// Adds original again, with the usual key checks and retries. The caller's
// status keeps its failure; when the original cannot be added either, a
// line naming it (what, then name) is added to the status.
void rpo_rgy_restore(RPO_RgyFactory& factory, GCL_Status& st, const RPO_RegistryEntry& original,
                     const char* what, const GCL_String& name);

#endif
