// RPO_Vob: the open-VOB handle.
#include "rpo_vob.h"

// Default handles share the null body, pointer constructors wrap a body that exists, and the rest
// allocate one that opens from its argument and reports through st.
RPO_Vob::RPO_Vob() : GCL_Handle<RPO_VobRep>(RPO_VobRep::null_instance()) {}

RPO_Vob::RPO_Vob(RPO_VobRep* rep) : GCL_Handle<RPO_VobRep>(rep) {}

// The handle base takes a non-const body, hence the cast.
RPO_Vob::RPO_Vob(const RPO_VobRep* rep) : GCL_Handle<RPO_VobRep>(const_cast<RPO_VobRep*>(rep)) {}

RPO_Vob::RPO_Vob(GCL_Status& st, vob_vob_h_t_struct* const& handle)
    : GCL_Handle<RPO_VobRep>(new RPO_VobRep(st, handle)) {}

RPO_Vob::RPO_Vob(GCL_Status& st, const RPO_VobTag& tag)
    : GCL_Handle<RPO_VobRep>(new RPO_VobRep(st, tag)) {}

RPO_Vob::RPO_Vob(GCL_Status& st, const RPO_VobRegistryTag& tag)
    : GCL_Handle<RPO_VobRep>(new RPO_VobRep(st, tag)) {}

RPO_Vob::RPO_Vob(GCL_Status& st, const RPO_ObjSelector& selector)
    : GCL_Handle<RPO_VobRep>(new RPO_VobRep(st, selector)) {}

RPO_Vob::RPO_Vob(GCL_Status& st, const RPO_ObjectId& oid, OidType type)
    : GCL_Handle<RPO_VobRep>(new RPO_VobRep(st, oid, int(type))) {}

// Adding a data member to RPO_Vob stops the build here.
static_assert(sizeof(RPO_Vob) == sizeof(GCL_HandleBase), "a handle holds one body pointer");
