// RPO_CheckoutInfo: one copy of the VOB's checkout record of a version,
// carried whole and read field by field.
#ifndef VELO_RPO_CHECKOUT_INFO_H
#define VELO_RPO_CHECKOUT_INFO_H

#include <cstddef>

#include "gcl_string.h"
#include "rpo_uuid.h"
#include "velorpo_export.h"
#include "vob_elem.h"

// Callers copy the record byte for byte: its layout is fixed.
static_assert(sizeof(vob_ckout_info_s) == 1320, "the checkout record is 1320 bytes");
static_assert(offsetof(vob_ckout_info_s, reserved) == 0, "reserved word at 0");
static_assert(offsetof(vob_ckout_info_s, branch_dbid) == 4, "branch at 4");
static_assert(offsetof(vob_ckout_info_s, view_uuid) == 8, "view uuid at 8");
static_assert(offsetof(vob_ckout_info_s, view_hostname) == 24, "host name at 24");
static_assert(offsetof(vob_ckout_info_s, view_host_pname) == 280, "storage path at 280");

class VELORPO_API RPO_CheckoutInfo {
 public:
  // All zero bytes.
  RPO_CheckoutInfo();
  explicit RPO_CheckoutInfo(const vob_ckout_info_s& record);
  RPO_CheckoutInfo(const RPO_CheckoutInfo& other);
  RPO_CheckoutInfo& operator=(const RPO_CheckoutInfo& other);
  ~RPO_CheckoutInfo() {}

  vob_ckout_info_s& info() { return m_info; }
  bool reserved() const { return m_info.reserved != 0; }
  uint32_t branch_dbid() const { return m_info.branch_dbid; }
  RPO_Uuid view_uuid() const;
  // The texts end at their NUL or at the end of their field.
  GCL_String view_hostname() const;
  GCL_String view_host_pname() const;

 private:
  vob_ckout_info_s m_info;
};

#endif
