// RPO_ViewHandleRep: the owner of a view server handle.
#include "rpo_view_handle_rep.h"

#include "rpo_body_equal.h"
#include "rpo_null_instance.h"

RPO_ViewHandleRep* RPO_ViewHandleRep::m_null_instance = nullptr;

RPO_ViewHandleRep* RPO_ViewHandleRep::null_instance() { return rpo_null_instance(m_null_instance); }

RPO_ViewHandleRep::RPO_ViewHandleRep() : m_handle(nullptr) {}

RPO_ViewHandleRep::RPO_ViewHandleRep(view_server_handle* const& handle) : m_handle(handle) {}

RPO_ViewHandleRep::~RPO_ViewHandleRep() {
  if (m_handle) {
    view_free_handle(m_handle);
    m_handle = nullptr;
  }
}

bool RPO_ViewHandleRep::is_null() const { return m_handle == nullptr; }

bool RPO_ViewHandleRep::operator==(const GCL_Body* other) const {
  const RPO_ViewHandleRep* o = rpo_other_body<RPO_ViewHandleRep>(other);
  return o && *this == *o;
}

view_server_handle* RPO_ViewHandleRep::handle() const {
  view_server_handle* dup = nullptr;
  // What the view client answers is not looked at: a failed duplicate
  // leaves the result null.
  if (m_handle) (void)view_dup_handle(m_handle, &dup);
  return dup;
}
