// RPO_ViewRoot: handle over the host's view-root body.
#ifndef VELO_RPO_VIEW_ROOT_H
#define VELO_RPO_VIEW_ROOT_H

#include "gcl_handle.h"
#include "rpo_view_root_rep.h"

class VELORPO_API RPO_ViewRoot : public GCL_Handle<RPO_ViewRootRep> {
 public:
  RPO_ViewRoot();
  // A new body, kept also when the status reports a failure (it is null then).
  explicit RPO_ViewRoot(GCL_Status& st);
  ~RPO_ViewRoot();

  const GCL_String& path() const { return body()->path(); }
};

#endif
