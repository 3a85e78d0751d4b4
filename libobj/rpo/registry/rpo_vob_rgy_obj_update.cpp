// RPO_VobRgyObjUpdate: the VOB registry object update handle.
#include "rpo_vob_rgy_obj_update.h"

// Gives update handles their bodies: the shared null body by default, or a new one over an
// existing object.
RPO_VobRgyObjUpdate::RPO_VobRgyObjUpdate()
    : RPO_VobRegistryObject(RPO_VobRgyObjUpdateRep::null_instance()) {}

RPO_VobRgyObjUpdate::RPO_VobRgyObjUpdate(const RPO_VobRegistryObject& object)
    : RPO_VobRegistryObject(new RPO_VobRgyObjUpdateRep(object)) {}

RPO_VobRgyObjUpdateRep* RPO_VobRgyObjUpdate::own() {
  // The null body is shared, so a handle gets its own before being changed.
  if (body()->is_null()) set_rep(new RPO_VobRgyObjUpdateRep());
  return body();
}
