// RPO_VobPathname: a pathname text that shares its body with the string it
// was made from.
#include "rpo_vob_pathname.h"

RPO_VobPathname::RPO_VobPathname() {}

RPO_VobPathname::RPO_VobPathname(const GCL_String& path) : m_path(path) {}

RPO_VobPathname::RPO_VobPathname(const RPO_VobPathname& other) : m_path(other.m_path) {}

RPO_VobPathname::~RPO_VobPathname() {}

RPO_VobPathname& RPO_VobPathname::operator=(const RPO_VobPathname& other) {
  if (this != &other) m_path = other.m_path;
  return *this;
}
