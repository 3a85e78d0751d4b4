// RPO_Region: the region handle.
#include "rpo_region.h"

RPO_Region::RPO_Region() : RPO_RegistryEntry(RPO_RegionRep::null_instance()) {}

RPO_Region::RPO_Region(RPO_RegionRep* rep) : RPO_RegistryEntry(rep) {}
