// The other side of a body comparison. A handle compares by handing its
// body the other handle's body pointer, which is null for a handle without
// a body: such a handle stands for its class's empty value, the shared null
// body, so no comparison reaches through a null pointer. A body of another
// class gives null, which every caller answers as unequal.
//
//   bool RPO_ThingRep::operator==(const GCL_Body* other) const {
//     const RPO_ThingRep* o = rpo_other_body<RPO_ThingRep>(other);
//     return o && *this == *o;
//   }
#ifndef VELO_RPO_BODY_EQUAL_H
#define VELO_RPO_BODY_EQUAL_H

#include "gcl_body.h"

template <class Rep>
const Rep* rpo_other_body(const GCL_Body* other) {
  if (!other) return Rep::null_instance();
  return dynamic_cast<const Rep*>(other);
}

#endif
