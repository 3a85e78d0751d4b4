// RPO_HyperlinkCompositeRep: an arrow and a hyperlink behind one interface.
// A composite from a listing starts with the arrow alone and resolves its
// hyperlink on first need, keeping it for every copy of the handle; one made
// from a hyperlink has the null arrow.
#ifndef VELO_RPO_HYPERLINK_COMPOSITE_REP_H
#define VELO_RPO_HYPERLINK_COMPOSITE_REP_H

#include "rpo_hyperlink.h"
#include "rpo_hyperlink_arrow.h"

class VELORPO_API RPO_HyperlinkCompositeRep : public GCL_Body {
 public:
  RPO_HyperlinkCompositeRep();
  RPO_HyperlinkCompositeRep(GCL_Status& st, const RPO_Vob& vob, unsigned int hyperlink_handle);
  RPO_HyperlinkCompositeRep(GCL_Status& st, const RPO_Hyperlink& hyperlink);
  ~RPO_HyperlinkCompositeRep() override;

  // True when the arrow's VOB cannot be had; a composite made from a
  // hyperlink is null (and its arrow's check logs an internal error).
  bool is_null() const override;
  bool operator==(const GCL_Body* other) const override;
  bool operator==(const RPO_HyperlinkCompositeRep& other) const;
  RPO_HyperlinkCompositeRep& operator=(const RPO_HyperlinkCompositeRep& other);
  std::ostream& insert(std::ostream& os) const override;

  void hyperlink(GCL_Status& st, RPO_Hyperlink& out) const;
  void type(GCL_Status& st, RPO_HyperlinkType& out) const;
  void to_object(GCL_Status& st, RPO_VobObject& out) const;
  void from_object(GCL_Status& st, RPO_VobObject& out) const;
  void to_text(GCL_Status& st, GCL_String& out) const;
  void from_text(GCL_Status& st, GCL_String& out) const;
  void format_string(GCL_Status& st, GCL_String& out, const RPO_ViewTag& view,
                     RPO_HyperlinkRep::Direction direction) const;
  void id(GCL_Status& st, GCL_String& out) const;

  const RPO_HyperlinkArrow& arrow() const { return m_arrow; }

  static RPO_HyperlinkCompositeRep* null_instance();

 private:
  RPO_HyperlinkCompositeRep(const RPO_HyperlinkCompositeRep&) = delete;

  bool known() const;
  void end_object(GCL_Status& st, RPO_VobObject& out, bool from) const;
  // The hyperlink, resolved through the arrow when unknown; null on failure.
  const RPO_Hyperlink* resolved(GCL_Status& st) const;

  RPO_HyperlinkArrow m_arrow;
  mutable RPO_Hyperlink m_hyperlink;

  static RPO_HyperlinkCompositeRep* m_null_instance;
};

#endif
