// RPO_Checkout: a version as a view has it checked out: reserving and
// unreserving its branch, cancelling the checkout and checking the version
// in. A value class, copied with its checkout record.
#ifndef VELO_RPO_CHECKOUT_H
#define VELO_RPO_CHECKOUT_H

#include "rpo_checkout_info.h"
#include "rpo_version.h"

class RPO_Event;

class VELORPO_API RPO_Checkout {
 public:
  RPO_Checkout();
  // Fetches the version's checkout record into st.
  RPO_Checkout(GCL_Status& st, const RPO_Version& version);
  RPO_Checkout(const RPO_Checkout& other);
  RPO_Checkout& operator=(const RPO_Checkout& other);
  ~RPO_Checkout();

  bool is_null() const { return m_not_checked_out; }
  bool is_reserved(GCL_Status& st);
  // The held record (an all-zero one kept when none is held).
  RPO_CheckoutInfo& info(GCL_Status& st) const;
  void version(GCL_Status& st, RPO_Version& out) const;
  void event(GCL_Status& st, RPO_Event& out) const;

  bool operator==(const RPO_Checkout& other) const;
  bool operator!=(const RPO_Checkout& other) const { return !(*this == other); }

  void set_reserved(GCL_Status& st, bool reserved, const GCL_String& comment);
  void uncheckout(GCL_Status& st, bool flag);
  void checkin(GCL_Status& st, const GCL_String& comment, bool first, bool second);

 private:
  void fetch_info(GCL_Status& st);
  void purge_info();
  void copy(const RPO_Checkout& other);
  // View tag name, element and element pathname of the checkout; false
  // with st failed when one cannot be had.
  bool locate(GCL_Status& st, GCL_String& tag, RPO_Element& element, GCL_String& path) const;

  bool m_not_checked_out;
  RPO_Version m_version;
  mutable RPO_CheckoutInfo* m_info;
};

#endif
