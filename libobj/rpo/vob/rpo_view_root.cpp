// RPO_ViewRoot: the view-root handle.
#include "rpo_view_root.h"

// A default handle shares the null body; the status constructor allocates a body that looks up the
// view root.
RPO_ViewRoot::RPO_ViewRoot() : GCL_Handle<RPO_ViewRootRep>(RPO_ViewRootRep::null_instance()) {}

RPO_ViewRoot::RPO_ViewRoot(GCL_Status& st) : GCL_Handle<RPO_ViewRootRep>(new RPO_ViewRootRep(st)) {}

RPO_ViewRoot::~RPO_ViewRoot() {}
