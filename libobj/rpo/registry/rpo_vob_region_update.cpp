// RPO_VobRegionUpdate: the region update handle.
#include "rpo_vob_region_update.h"

// Wraps an update body in a region handle. A default update starts on the shared null body, and
// own() swaps that for a fresh one before handing it out, so writes made through it spare the null
// instance.
RPO_VobRegionUpdate::RPO_VobRegionUpdate()
    : RPO_VobRegion(RPO_VobRegionUpdateRep::null_instance()) {}

RPO_VobRegionUpdate::RPO_VobRegionUpdate(const RPO_VobRegion& region)
    : RPO_VobRegion(new RPO_VobRegionUpdateRep(region)) {}

RPO_VobRegionUpdateRep* RPO_VobRegionUpdate::own() {
  if (body()->is_null()) set_rep(new RPO_VobRegionUpdateRep());
  return body();
}
