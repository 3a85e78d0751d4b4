// RPO_VobHandle: handle over a counted raw open-VOB handle.
#include "rpo_vob_handle.h"

RPO_VobHandle::RPO_VobHandle() : GCL_Handle<RPO_VobHandleRep>(RPO_VobHandleRep::null_instance()) {}

RPO_VobHandle::RPO_VobHandle(vob_vob_h_t_struct* const& handle)
    : GCL_Handle<RPO_VobHandleRep>(new RPO_VobHandleRep(handle)) {}
