// RPO_VobHandle: handle over RPO_VobHandleRep.
#ifndef VELO_RPO_VOB_HANDLE_H
#define VELO_RPO_VOB_HANDLE_H

#include "gcl_handle.h"
#include "rpo_vob_handle_rep.h"

// Shares one raw open-VOB handle among several holders; closing the VOB remains a task for code
// outside this class.
class VELORPO_API RPO_VobHandle : public GCL_Handle<RPO_VobHandleRep> {
 public:
  RPO_VobHandle();
  explicit RPO_VobHandle(vob_vob_h_t_struct* const& handle);
  vob_vob_h_t_struct* const& handle() const { return body()->handle(); }
};

#endif
