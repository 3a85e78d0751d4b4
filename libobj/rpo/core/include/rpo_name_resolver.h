// RPO_NameResolver: any name a user may type (an object selector, a
// pathname in a VOB, a view tag, a path in the view root or in a snapshot
// view) turned into a new handle of the most specific class for it.
#ifndef VELO_RPO_NAME_RESOLVER_H
#define VELO_RPO_NAME_RESOLVER_H

#include "gcl_handle_base.h"
#include "gcl_status.h"
#include "velorpo_export.h"

class VELORPO_API RPO_NameResolver {
 public:
  // out: a handle made with new, of its concrete class, which the caller
  // deletes through this pointer; null (status RPO_E_NOT_FOUND) when nothing
  // matches. What the outside libraries printed meanwhile stays in st, also
  // when a later interpretation succeeds.
  void resolve(GCL_Status& st, GCL_HandleBase*& out, const char* name);

  // The body of a handle resolve made (null for none). Its class tells the
  // handle's: a handle class X holds an XRep, and the bodies derive as the
  // handles do, so dynamic_cast<const RPO_LabelTypeRep*> of it says that
  // the handle may be taken as an RPO_LabelType*, and of RPO_VobObjectRep
  // that it is an object in a VOB (RPO_VobObject*, with its meta-type).
  static GCL_Body* body(GCL_HandleBase* handle);
  static const GCL_Body* body(const GCL_HandleBase* handle) { return body(const_cast<GCL_HandleBase*>(handle)); }
};

#endif
