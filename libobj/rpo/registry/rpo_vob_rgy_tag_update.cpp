// RPO_VobRgyTagUpdate: the VOB tag update handle.
#include "rpo_vob_rgy_tag_update.h"

// Default-constructed handles share one null body, and own() replaces it with a fresh body that
// belongs to the handle.
RPO_VobRgyTagUpdate::RPO_VobRgyTagUpdate()
    : RPO_VobRegistryTag(RPO_VobRgyTagUpdateRep::null_instance()) {}

RPO_VobRgyTagUpdate::RPO_VobRgyTagUpdate(const RPO_VobRegistryTag& tag)
    : RPO_VobRegistryTag(new RPO_VobRgyTagUpdateRep(tag)) {}

RPO_VobRgyTagUpdateRep* RPO_VobRgyTagUpdate::own() {
  // Only the null body is replaced; a body already in place is returned as it is, even when other
  // handles share it.
  if (body()->is_null()) set_rep(new RPO_VobRgyTagUpdateRep());
  return body();
}
