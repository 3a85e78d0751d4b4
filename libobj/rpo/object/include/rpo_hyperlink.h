// RPO_Hyperlink: handle of a hyperlink.
#ifndef VELO_RPO_HYPERLINK_H
#define VELO_RPO_HYPERLINK_H

#include "rpo_hyperlink_rep.h"
#include "rpo_vob_object.h"

// Typed handle whose queries all go through body() to the RPO_HyperlinkRep behind it, which
// answers them from its cached information record. Results come back in the out argument and
// failures in the status, both passed through untouched.
class RPO_HyperlinkType;

class VELORPO_API RPO_Hyperlink : public RPO_VobObject {
 public:
  RPO_Hyperlink();
  explicit RPO_Hyperlink(RPO_VobObjectRep* rep) : RPO_VobObject(rep) {}
  // Each keeps its new body whatever the status says.
  RPO_Hyperlink(GCL_Status& st, const RPO_VobObject& from, const RPO_VobObject& to,
                const RPO_HyperlinkType& type);
  RPO_Hyperlink(GCL_Status& st, const RPO_VobObject& from, const RPO_VobObject& to,
                vob_wkobj_t type);
  // The last argument only picks the overload: a pointer means the number is a dbid, an int means
  // it is a hyperlink handle. A literal 0 there therefore selects the handle form, and nullptr
  // this one.
  RPO_Hyperlink(GCL_Status& st, const RPO_Vob& vob, const unsigned int& dbid, void* unused);
  RPO_Hyperlink(GCL_Status& st, const RPO_Vob& vob, unsigned int hyperlink_handle, int unused);
  ~RPO_Hyperlink() {}

  // The cast is unchecked, so m_body must really be an RPO_HyperlinkRep before any call below is
  // made.
  RPO_HyperlinkRep* body() { return static_cast<RPO_HyperlinkRep*>(m_body); }
  const RPO_HyperlinkRep* body() const { return static_cast<const RPO_HyperlinkRep*>(m_body); }

  void type(GCL_Status& st, RPO_HyperlinkType& out) const { body()->type(st, out); }
  void from_obj(GCL_Status& st, RPO_VobObject& out) const { body()->from_obj(st, out); }
  void to_obj(GCL_Status& st, RPO_VobObject& out) const { body()->to_obj(st, out); }
  void from_text(GCL_Status& st, GCL_String& out) const { body()->from_text(st, out); }
  void to_text(GCL_Status& st, GCL_String& out) const { body()->to_text(st, out); }
  void format_string(GCL_Status& st, GCL_String& out, const RPO_ViewTag& view,
                     RPO_HyperlinkRep::Direction direction) const {
    body()->format_string(st, out, view, direction);
  }
  void id(GCL_Status& st, GCL_String& out) const { body()->id(st, out); }
};

#endif
