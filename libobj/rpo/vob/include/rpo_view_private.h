// RPO_ViewPrivate: handle of a view-private object.
#ifndef VELO_RPO_VIEW_PRIVATE_H
#define VELO_RPO_VIEW_PRIVATE_H

#include "gcl_handle.h"
#include "rpo_view_private_rep.h"

// Gives shared access to one view-private file or directory. The selector comes straight from the
// body, while the meta-type, the view tag and the fstat data are delivered through an out argument
// with a status.
class VELORPO_API RPO_ViewPrivate : public GCL_Handle<RPO_ViewPrivateRep> {
 public:
  RPO_ViewPrivate();
  RPO_ViewPrivate(GCL_Status& st, const RPO_ObjSelector& selector);
  RPO_ViewPrivate(GCL_Status& st, const RPO_ObjSelector& selector, const RPO_ObjectId& view,
                  const RPO_MetaType& mtype);

  // Refers to the body's own member; copy the selector if it must outlast the body.
  const RPO_ObjSelector& selector() const { return body()->selector(); }
  void metatype(GCL_Status& st, RPO_MetaType& out) const { body()->metatype(st, out); }
  void view(GCL_Status& st, RPO_ViewTag& out) const { body()->view(st, out); }
  void get_fstat(GCL_Status& st, tbs_fstat_db_s& out) const { body()->get_fstat(st, out); }
};

#endif
