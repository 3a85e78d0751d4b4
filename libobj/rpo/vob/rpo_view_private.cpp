// RPO_ViewPrivate: the view-private object handle.
#include "rpo_view_private.h"

// Gives the default handle the shared null body and the others a new body, kept even when st
// reports a failure.
RPO_ViewPrivate::RPO_ViewPrivate()
    : GCL_Handle<RPO_ViewPrivateRep>(RPO_ViewPrivateRep::null_instance()) {}

RPO_ViewPrivate::RPO_ViewPrivate(GCL_Status& st, const RPO_ObjSelector& selector)
    : GCL_Handle<RPO_ViewPrivateRep>(new RPO_ViewPrivateRep(st, selector)) {}

// The caller supplies the view and meta-type, so the object itself is not examined.
RPO_ViewPrivate::RPO_ViewPrivate(GCL_Status& st, const RPO_ObjSelector& selector,
                                 const RPO_ObjectId& view, const RPO_MetaType& mtype)
    : GCL_Handle<RPO_ViewPrivateRep>(new RPO_ViewPrivateRep(st, selector, view, mtype)) {}
