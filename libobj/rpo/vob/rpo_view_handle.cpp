// RPO_ViewHandle: the view server handle's counted owner, as a handle.
#include "rpo_view_handle.h"

RPO_ViewHandle::RPO_ViewHandle() : GCL_Handle<RPO_ViewHandleRep>(RPO_ViewHandleRep::null_instance()) {}

RPO_ViewHandle::RPO_ViewHandle(view_server_handle*& handle)
    : GCL_Handle<RPO_ViewHandleRep>(new RPO_ViewHandleRep(handle)) {}

RPO_ViewHandle::~RPO_ViewHandle() {}
