// RPO_View: the view handle.
#include "rpo_view.h"

// Gives the default handle the shared null body and the status-taking constructors a new one, kept
// even when st reports a failure.
RPO_View::RPO_View() : GCL_Handle<RPO_ViewRep>(RPO_ViewRep::null_instance()) {}

RPO_View::RPO_View(GCL_Status& st, const RPO_ViewTag& tag)
    : GCL_Handle<RPO_ViewRep>(new RPO_ViewRep(st, tag)) {}

// The new body takes over the server handle and frees it when destroyed.
RPO_View::RPO_View(GCL_Status& st, view_server_handle* const& handle)
    : GCL_Handle<RPO_ViewRep>(new RPO_ViewRep(st, handle)) {}

RPO_View::RPO_View(RPO_ViewRep* rep) : GCL_Handle<RPO_ViewRep>(rep) {}

RPO_View::~RPO_View() {}
