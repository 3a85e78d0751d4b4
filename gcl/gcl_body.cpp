// GCL_Body: reference counting and the default dump.
#include "gcl_body.h"

#include <cassert>
#include <ostream>

#include "gcl_indent.h"

GCL_Body::~GCL_Body() {
  // Only the last unreference (or a body never handed to a handle) may delete.
  assert(m_count == 0);
}

GCL_Body* GCL_Body::reference() noexcept {
  ++m_count;
  return this;
}

void GCL_Body::unreference() noexcept {
  if (--m_count == 0) delete this;
}

int32_t GCL_Body::reference_count() const { return m_count; }

bool GCL_Body::is_null() const { return true; }

bool GCL_Body::operator==(const GCL_Body*) const { return false; }

std::ostream& GCL_Body::insert(std::ostream& os) const {
  GCL_Indent indent(nullptr);
  os << indent << "Reference Count: " << static_cast<uint32_t>(m_count) << "\n";
  return os;
}

std::ostream& operator<<(std::ostream& os, const GCL_Body& body) { return body.insert(os); }
