// GCL_HandleBase: sharing and releasing bodies.
#include "gcl_handle_base.h"

#include <ostream>

GCL_HandleBase::GCL_HandleBase(const GCL_HandleBase& other) : m_body(other.m_body) {
  if (m_body) m_body->reference();
}

GCL_HandleBase::~GCL_HandleBase() {
  if (m_body) {
    GCL_Body* body = m_body;
    m_body = nullptr;
    body->unreference();
  }
}

GCL_HandleBase& GCL_HandleBase::operator=(const GCL_HandleBase& other) noexcept {
  return *this = other.m_body;
}

GCL_HandleBase& GCL_HandleBase::operator=(GCL_Body* body) noexcept {
  if (body) body->reference();
  if (m_body) m_body->unreference();
  m_body = body;
  return *this;
}

bool GCL_HandleBase::operator==(const GCL_HandleBase& other) const {
  if (m_body == other.m_body) return true;
  // A handle without a body stands for its class's empty value: the other
  // body answers whether it equals that value, as ours would, so equality
  // does not depend on the side each handle stands on.
  if (!m_body) return *other.m_body == nullptr;
  return *m_body == other.m_body;
}

std::ostream& operator<<(std::ostream& os, const GCL_HandleBase& handle) {
  if (handle.m_body) os << *handle.m_body;
  return os;
}
