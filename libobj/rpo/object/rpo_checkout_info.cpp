// RPO_CheckoutInfo: the checkout record and its fields.
#include "rpo_checkout_info.h"

#include <cstring>

namespace {
// A text field filled from outside need not end in a NUL.
GCL_String field_text(const char* field, size_t size) {
  // The count stops at the field's size: an 8-byte field holding abc and a NUL gives 3 characters,
  // one with no NUL gives all 8.
  return GCL_String(field, unsigned(strnlen(field, size)));
}
}  // namespace

// With all bytes zero, both text fields read as empty strings.
RPO_CheckoutInfo::RPO_CheckoutInfo() { std::memset(&m_info, 0, sizeof m_info); }

RPO_CheckoutInfo::RPO_CheckoutInfo(const vob_ckout_info_s& record) {
  std::memcpy(&m_info, &record, sizeof m_info);
}

RPO_CheckoutInfo::RPO_CheckoutInfo(const RPO_CheckoutInfo& other) {
  std::memcpy(&m_info, &other.m_info, sizeof m_info);
}

RPO_CheckoutInfo& RPO_CheckoutInfo::operator=(const RPO_CheckoutInfo& other) {
  if (this != &other) std::memcpy(&m_info, &other.m_info, sizeof m_info);
  return *this;
}

RPO_Uuid RPO_CheckoutInfo::view_uuid() const {
  tbs_uuid_s uuid;
  // The length comes from the destination, so the record's array must be at least that long.
  std::memcpy(uuid.bytes, m_info.view_uuid, sizeof uuid.bytes);
  return RPO_Uuid(uuid);
}

GCL_String RPO_CheckoutInfo::view_hostname() const {
  // sizeof gives the field's capacity only because the field is an array, not a pointer.
  return field_text(m_info.view_hostname, sizeof m_info.view_hostname);
}

GCL_String RPO_CheckoutInfo::view_host_pname() const {
  return field_text(m_info.view_host_pname, sizeof m_info.view_host_pname);
}
