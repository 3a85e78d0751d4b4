// RPO_VobTag: the VOB tag handle.
#include "rpo_vob_tag.h"

// Hands out VOB tags: the default handle shares the null body, while each constructor with a
// status builds a new body that asks the registry at once.
RPO_VobTag::RPO_VobTag() : GCL_Handle<RPO_VobTagRep>(RPO_VobTagRep::null_instance()) {}

RPO_VobTag::RPO_VobTag(GCL_Status& st, const GCL_String& tag)
    : GCL_Handle<RPO_VobTagRep>(new RPO_VobTagRep(st, tag)) {}

RPO_VobTag::RPO_VobTag(GCL_Status& st, const GCL_String& tag, const GCL_String& region)
    : GCL_Handle<RPO_VobTagRep>(new RPO_VobTagRep(st, tag, region)) {}

RPO_VobTag::RPO_VobTag(GCL_Status& st, const RPO_ObjectId& replica)
    : GCL_Handle<RPO_VobTagRep>(new RPO_VobTagRep(st, replica)) {}

RPO_VobTag::RPO_VobTag(GCL_Status& st, rgy_entry_h_t_struct* const& entry)
    : GCL_Handle<RPO_VobTagRep>(new RPO_VobTagRep(st, entry)) {}

// Takes the body as it is, without any lookup.
RPO_VobTag::RPO_VobTag(RPO_VobTagRep* rep) : GCL_Handle<RPO_VobTagRep>(rep) {}
