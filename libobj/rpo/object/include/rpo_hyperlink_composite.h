// RPO_HyperlinkComposite: handle of a composite; copies share the hyperlink
// that any of them resolves.
#ifndef VELO_RPO_HYPERLINK_COMPOSITE_H
#define VELO_RPO_HYPERLINK_COMPOSITE_H

#include "gcl_handle.h"
#include "rpo_hyperlink_composite_rep.h"

// Offers the queries of a hyperlink handle over a body that may so far hold only an arrow. Each
// call passes straight to that body, which decides whether the arrow is enough or the hyperlink
// must be resolved first.
class VELORPO_API RPO_HyperlinkComposite : public GCL_Handle<RPO_HyperlinkCompositeRep> {
 public:
  RPO_HyperlinkComposite();
  RPO_HyperlinkComposite(GCL_Status& st, const RPO_Vob& vob, unsigned int hyperlink_handle);
  RPO_HyperlinkComposite(GCL_Status& st, const RPO_Hyperlink& hyperlink);
  ~RPO_HyperlinkComposite() {}

  // Const here covers the handle, not what it shares: the body's hyperlink is mutable, so a query
  // can fill it in for the other copies too.
  void hyperlink(GCL_Status& st, RPO_Hyperlink& out) const { body()->hyperlink(st, out); }
  void type(GCL_Status& st, RPO_HyperlinkType& out) const { body()->type(st, out); }
  void to_object(GCL_Status& st, RPO_VobObject& out) const { body()->to_object(st, out); }
  void from_object(GCL_Status& st, RPO_VobObject& out) const { body()->from_object(st, out); }
  void to_text(GCL_Status& st, GCL_String& out) const { body()->to_text(st, out); }
  void from_text(GCL_Status& st, GCL_String& out) const { body()->from_text(st, out); }
  void format_string(GCL_Status& st, GCL_String& out, const RPO_ViewTag& view,
                     RPO_HyperlinkRep::Direction direction) const {
    body()->format_string(st, out, view, direction);
  }
  void id(GCL_Status& st, GCL_String& out) const { body()->id(st, out); }
};

#endif
