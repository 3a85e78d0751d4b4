// RPO_VobHandleRep: a counted raw open-VOB handle.
#include "rpo_vob_handle_rep.h"

#include "rpo_body_equal.h"
#include "rpo_null_instance.h"

// Holds the shared null body and compares with a body of unknown type, where failing to get an
// RPO_VobHandleRep from it means not equal.
RPO_VobHandleRep* RPO_VobHandleRep::m_null_instance = nullptr;

RPO_VobHandleRep* RPO_VobHandleRep::null_instance() { return rpo_null_instance(m_null_instance); }

bool RPO_VobHandleRep::operator==(const GCL_Body* other) const {
  const RPO_VobHandleRep* o = rpo_other_body<RPO_VobHandleRep>(other);
  return o && *this == *o;
}
