// RPO_ViewHandle: a handle over the counted owner of a view server handle.
#ifndef VELO_RPO_VIEW_HANDLE_H
#define VELO_RPO_VIEW_HANDLE_H

#include "gcl_handle.h"
#include "rpo_view_handle_rep.h"

class VELORPO_API RPO_ViewHandle : public GCL_Handle<RPO_ViewHandleRep> {
 public:
  RPO_ViewHandle();
  // A new body owns the handle; the caller's variable is left as it was and
  // the caller no longer frees that handle.
  explicit RPO_ViewHandle(view_server_handle*& handle);
  explicit RPO_ViewHandle(RPO_ViewHandleRep* rep) : GCL_Handle<RPO_ViewHandleRep>(rep) {}
  ~RPO_ViewHandle();

  // A duplicate the caller frees (view_free_handle), or null.
  view_server_handle* handle() const { return body()->handle(); }
};

static_assert(sizeof(RPO_ViewHandle) == sizeof(GCL_HandleBase), "one-word handle");

#endif
