// RPO_NameResolver: any name a user may type (an object selector, a
// pathname in a VOB, a view tag, a path in the view root or in a snapshot
// view) turned into a new handle of the most specific class for it. The
// selector kinds are those of vob.h: "vob:" with a VOB's tag (or a path
// below it), and, each followed by '@' and the VOB it is read in, "oid:",
// "dbid:", the types "eltype:", "brtype:", "attype:", "hltype:", "trtype:",
// "rplctype:" and "lbtype:", "pool:", and "hlink:" with the hyperlink's
// type and database id ("hlink:Design#1042@/vobs/src"). Bodies of
// RPO_ViewTagRep, RPO_ViewRootRep and RPO_ViewPrivateRep are a view tag,
// the view root and a view-private object.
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
