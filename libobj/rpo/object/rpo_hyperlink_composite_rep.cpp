// RPO_HyperlinkCompositeRep: answers from the hyperlink when it is known,
// else from the arrow, resolving the hyperlink only when the arrow cannot
// answer on its own.
#include "rpo_hyperlink_composite_rep.h"

#include <ostream>

#include "gcl_indent.h"
#include "rpo_body_equal.h"
#include "rpo_hyperlink_type.h"
#include "rpo_null_instance.h"

RPO_HyperlinkCompositeRep* RPO_HyperlinkCompositeRep::m_null_instance = nullptr;

RPO_HyperlinkCompositeRep::RPO_HyperlinkCompositeRep() {}

// Only the arrow is built here. The hyperlink stays at its default until resolved() has to look it
// up.
RPO_HyperlinkCompositeRep::RPO_HyperlinkCompositeRep(GCL_Status& st, const RPO_Vob& vob,
                                                     unsigned int hyperlink_handle)
    : m_arrow(st, vob, hyperlink_handle) {}

RPO_HyperlinkCompositeRep::RPO_HyperlinkCompositeRep(GCL_Status& st,
                                                     const RPO_Hyperlink& hyperlink)
    : m_hyperlink(hyperlink) {
  // Copying the hyperlink reports no status of its own, so success is set explicitly.
  st.set_ok();
}

RPO_HyperlinkCompositeRep::~RPO_HyperlinkCompositeRep() {}

bool RPO_HyperlinkCompositeRep::is_null() const {
  GCL_Status local;
  RPO_Vob vob;
  // The lookup's status is dropped; the answer depends only on what ends up in vob, and a missing
  // body counts as null too.
  m_arrow.vob(local, vob);
  return !vob.body() || vob.body()->is_null();
}

bool RPO_HyperlinkCompositeRep::operator==(const GCL_Body* other) const {
  const RPO_HyperlinkCompositeRep* composite = rpo_other_body<RPO_HyperlinkCompositeRep>(other);
  return composite && *this == *composite;
}

bool RPO_HyperlinkCompositeRep::operator==(const RPO_HyperlinkCompositeRep& other) const {
  return m_arrow == other.m_arrow && m_hyperlink.oid() == other.m_hyperlink.oid();
}

RPO_HyperlinkCompositeRep& RPO_HyperlinkCompositeRep::operator=(
    const RPO_HyperlinkCompositeRep& other) {
  m_arrow = other.m_arrow;
  m_hyperlink = other.m_hyperlink;
  return *this;
}

// The body pointer is tested before is_null(), because a handle can lack a body and the call would
// then go through a null pointer.
bool RPO_HyperlinkCompositeRep::known() const {
  return m_hyperlink.body() && !m_hyperlink.body()->is_null();
}

// Fills m_hyperlink from the arrow on first need, so that once it is known later calls skip the
// lookup. The returned pointer refers to the member: the caller does not own it and must not use
// it after the composite is gone. Null means failure, with the reason in st.
const RPO_Hyperlink* RPO_HyperlinkCompositeRep::resolved(GCL_Status& st) const {
  if (known()) {
    st.set_ok();
    return &m_hyperlink;
  }
  m_arrow.hyperlink(st, m_hyperlink, true);
  return st.is_ok() ? &m_hyperlink : nullptr;
}

void RPO_HyperlinkCompositeRep::hyperlink(GCL_Status& st, RPO_Hyperlink& out) const {
  resolved(st);
  // Copied even when resolving failed, so the caller has to check st before using out.
  out = m_hyperlink;
}

void RPO_HyperlinkCompositeRep::type(GCL_Status& st, RPO_HyperlinkType& out) const {
  if (known()) {
    m_hyperlink.type(st, out);
    return;
  }
  unsigned int dbid = 0;
  RPO_Vob vob;
  m_arrow.hyperlink_type(st, dbid);
  // Building the type needs both its dbid and the VOB. The VOB is asked for only after the dbid
  // succeeded, so st keeps the first failure.
  if (st.is_ok()) m_arrow.vob(st, vob);
  if (!st.is_ok()) {
    out = RPO_HyperlinkType();
    return;
  }
  RPO_HyperlinkType found(st, vob, dbid);
  out = st.is_ok() ? found : RPO_HyperlinkType();
}

// Shared by to_object() and from_object(). A known hyperlink answers directly. Otherwise the arrow
// is tried first, and only if it fails is the hyperlink resolved and asked, so a working arrow
// avoids that lookup.
void RPO_HyperlinkCompositeRep::end_object(GCL_Status& st, RPO_VobObject& out, bool from) const {
  if (!known()) {
    if (from)
      m_arrow.from_object(st, out, false);
    else
      m_arrow.to_object(st, out, false);
    if (st.is_ok()) return;
    // This call overwrites the arrow's failure in st, so what the caller finally sees is the
    // outcome of the hyperlink route.
    if (!resolved(st)) {
      out = RPO_VobObject();
      return;
    }
  }
  if (from)
    m_hyperlink.from_obj(st, out);
  else
    m_hyperlink.to_obj(st, out);
}

void RPO_HyperlinkCompositeRep::to_object(GCL_Status& st, RPO_VobObject& out) const {
  end_object(st, out, false);
}

void RPO_HyperlinkCompositeRep::from_object(GCL_Status& st, RPO_VobObject& out) const {
  end_object(st, out, true);
}

void RPO_HyperlinkCompositeRep::to_text(GCL_Status& st, GCL_String& out) const {
  // Texts are taken from the hyperlink alone, so it must be resolved here, unlike type() and
  // end_object(), which can be answered by the arrow.
  if (const RPO_Hyperlink* h = resolved(st))
    h->to_text(st, out);
  else
    out = "";
}

void RPO_HyperlinkCompositeRep::from_text(GCL_Status& st, GCL_String& out) const {
  if (const RPO_Hyperlink* h = resolved(st))
    h->from_text(st, out);
  else
    out = "";
}

void RPO_HyperlinkCompositeRep::format_string(GCL_Status& st, GCL_String& out,
                                              const RPO_ViewTag& view,
                                              RPO_HyperlinkRep::Direction direction) const {
  if (const RPO_Hyperlink* h = resolved(st))
    h->format_string(st, out, view, direction);
  else
    out = "";
}

void RPO_HyperlinkCompositeRep::id(GCL_Status& st, GCL_String& out) const {
  if (const RPO_Hyperlink* h = resolved(st))
    h->id(st, out);
  else
    out = "";
}

// Prints the state as it stands. It tests known() instead of calling resolved(), so printing
// neither starts a lookup nor changes the cached hyperlink.
std::ostream& RPO_HyperlinkCompositeRep::insert(std::ostream& os) const {
  GCL_Indent indent("Hyperlink Composite");
  os << indent;
  m_arrow.body()->insert(os);
  os << indent;
  if (known())
    m_hyperlink.body()->insert(os);
  else
    os << "Hyperlink Object is currently NULL" << "\n";
  return os;
}

RPO_HyperlinkCompositeRep* RPO_HyperlinkCompositeRep::null_instance() {
  return rpo_null_instance(m_null_instance);
}
