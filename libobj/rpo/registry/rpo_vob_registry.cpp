// RPO_VobRegistry: the VOB registry handle.
#include "rpo_vob_registry.h"

// Gives out handles on shared registry bodies: the null body by default, otherwise the one get_rep
// answers for the default or the given host.
RPO_VobRegistry::RPO_VobRegistry() : GCL_Handle(RPO_VobRegistryRep::null_instance()) {}

RPO_VobRegistry::RPO_VobRegistry(GCL_Status& st) : GCL_Handle(RPO_VobRegistryRep::get_rep(st)) {}

RPO_VobRegistry::RPO_VobRegistry(GCL_Status& st, const RPO_Host& host)
    : GCL_Handle(RPO_VobRegistryRep::get_rep(st, host)) {}
