// RPO_ViewRootRep: the view-root body.
#include "rpo_view_root_rep.h"

#include "rpo_body_equal.h"
#include "rpo_buffers.h"
#include "rpo_null_instance.h"
#include "tbs.h"

RPO_ViewRootRep* RPO_ViewRootRep::m_null_instance = nullptr;

RPO_ViewRootRep* RPO_ViewRootRep::null_instance() { return rpo_null_instance(m_null_instance); }

RPO_ViewRootRep::RPO_ViewRootRep() {}

// No capture scope: what the base services print goes to the caller's. A
// root that does not fit the buffer is refused there, not cut.
RPO_ViewRootRep::RPO_ViewRootRep(GCL_Status& st) {
  char buffer[kRpoPathBuffer];
  int rc = tbs_view_root(buffer, sizeof buffer, nullptr);
  if (rc == 0) m_path = GCL_String(buffer);
  st.set(rc);
}

RPO_ViewRootRep::~RPO_ViewRootRep() {}

bool RPO_ViewRootRep::is_null() const { return m_path.compare(GCL_String()) == 0; }

bool RPO_ViewRootRep::operator==(const GCL_Body* other) const {
  const RPO_ViewRootRep* o = rpo_other_body<RPO_ViewRootRep>(other);
  return o && *this == *o;
}

bool RPO_ViewRootRep::operator==(const RPO_ViewRootRep& other) const {
  return m_path.compare(other.m_path) == 0;
}
