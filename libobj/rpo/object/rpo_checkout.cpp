// RPO_Checkout: reserving, cancelling and checking in a checkout.
#include "rpo_checkout.h"

#include <cstring>

#include "gcl_imsg_redirect.h"
#include "rpo_buffers.h"
#include "rpo_checkout_steps.h"
#include "rpo_element.h"
#include "rpo_event.h"
#include "rpo_event_info.h"
#include "rpo_status_codes.h"
#include "rpo_view_tag.h"
#include "tbs.h"

// Ties a version to an owned copy of its checkout record, and changes the reservation, cancels the
// checkout or checks it in. When m_not_checked_out is false, m_info is set, so members test the
// flag before using the record; the reverse does not hold, as info() may create an empty record.
// fetch_info() fills both from the VOB library. A successful uncheckout() or checkin() drops
// record and version, leaving the object like a default-made one.
RPO_Checkout::RPO_Checkout() : m_not_checked_out(true), m_info(nullptr) {}

RPO_Checkout::RPO_Checkout(GCL_Status& st, const RPO_Version& version)
    : m_not_checked_out(true), m_version(version), m_info(nullptr) {
  // If this fails, the version is kept and the object simply counts as not checked out; st has the
  // reason.
  fetch_info(st);
}

// m_info must be null before copy() runs, because copy() deletes what it points to.
RPO_Checkout::RPO_Checkout(const RPO_Checkout& other) : m_not_checked_out(true), m_info(nullptr) {
  copy(other);
}

RPO_Checkout& RPO_Checkout::operator=(const RPO_Checkout& other) {
  if (this != &other) copy(other);
  return *this;
}

RPO_Checkout::~RPO_Checkout() { purge_info(); }

void RPO_Checkout::copy(const RPO_Checkout& other) {
  // Allocated before the old record is deleted, so an exception from new leaves the target
  // unchanged.
  RPO_CheckoutInfo* info = other.m_info ? new RPO_CheckoutInfo(*other.m_info) : nullptr;
  purge_info();
  m_info = info;
  m_not_checked_out = other.m_not_checked_out;
  m_version = other.m_version;
}

void RPO_Checkout::purge_info() {
  delete m_info;
  m_info = nullptr;
}

void RPO_Checkout::fetch_info(GCL_Status& st) {
  GCL_ImsgRedirect redirect(st);
  // A record already held is not read again. The body is tested before is_null(), which needs one.
  // A null version gives status ok and still counts as not checked out.
  if (m_info || !m_version._xxx_body() || m_version.is_null()) {
    st.set_ok();
    return;
  }
  vob_ckout_info_s record;
  std::memset(&record, 0, sizeof record);
  int rc = vob_ver_get_ckout_info(m_version.vob().handle(), m_version.dbid(), &record);
  if (rc != 0) {
    m_not_checked_out = true;
  } else {
    // The record first: a checkout is never checked out without one.
    m_info = new RPO_CheckoutInfo(record);
    m_not_checked_out = false;
  }
  st.set(rc);
}

bool RPO_Checkout::is_reserved(GCL_Status& st) {
  if (m_not_checked_out) {
    st.set(RPO_E_NOT_FOUND);
    return false;
  }
  st.set_ok();
  return m_info->reserved();
}

RPO_CheckoutInfo& RPO_Checkout::info(GCL_Status& st) const {
  st.set(m_not_checked_out ? RPO_E_NOT_FOUND : 0);
  // The caller gets a usable reference even with RPO_E_NOT_FOUND, to a zeroed record. It dangles
  // once the record is replaced or purged, for example by set_reserved() or checkin().
  if (!m_info) m_info = new RPO_CheckoutInfo();
  return *m_info;
}

void RPO_Checkout::version(GCL_Status& st, RPO_Version& out) const {
  out = m_version;
  st.set(m_not_checked_out ? RPO_E_NOT_FOUND : 0);
}

void RPO_Checkout::event(GCL_Status& st, RPO_Event& out) const {
  if (m_not_checked_out) {
    out = RPO_Event();
    st.set(RPO_E_NOT_FOUND);
    return;
  }
  m_version.event(st, VOB_EVKIND_CHECKOUT, out);
}

bool RPO_Checkout::operator==(const RPO_Checkout& other) const {
  // The records are not compared: two checkouts of one version are equal even if one was read as
  // reserved and the other as unreserved.
  if (m_not_checked_out != other.m_not_checked_out) return false;
  return m_version == other.m_version;
}

void RPO_Checkout::set_reserved(GCL_Status& st, bool reserved, const GCL_String& comment) {
  GCL_ImsgRedirect redirect(st);
  if (m_not_checked_out) {
    st.set(RPO_E_NOT_FOUND);
    return;
  }
  // Already in the wanted state: no library call is made and the comment goes unused.
  if (m_info->reserved() == reserved) {
    st.set_ok();
    return;
  }
  RPO_EventInfo event(comment);
  vob_ckout_info_s& record = m_info->info();
  GCL_String context = m_version.view_context();
  int rc = (reserved ? vob_branch_reserve : vob_branch_unreserve)(
      m_version.vob().handle(), record.branch_dbid, record.view_hostname, record.view_host_pname,
      record.view_uuid, context.c_str(), event.info());
  // The record read again takes the held one's place once made: a failure
  // keeps the checkout with its record as it was.
  RPO_CheckoutInfo* const held = m_info;
  // fetch_info() returns at once while m_info is set, so it must be cleared to force a new read.
  m_info = nullptr;
  GCL_Status scratch;
  try {
    fetch_info(scratch);
  } catch (...) {
    delete m_info;
    m_info = held;
    throw;
  }
  delete held;
  // st reports the reserve or unreserve call alone; the status of the second read stays in
  // scratch.
  st.set(rc);
}

bool RPO_Checkout::locate(GCL_Status& st, GCL_String& tag, RPO_Element& element,
                          GCL_String& path) const {
  RPO_ViewTag view(st, m_version.view_context());
  if (!st.is_ok()) return false;
  if (!view.tag(st, tag).is_ok()) return false;
  m_version.element(st, element);
  if (!st.is_ok()) return false;
  char buffer[kRpoPathBuffer];
  // A selector text of 1023 characters just fits the buffer with its NUL; one of 1024 fails here.
  // On false the outputs may be partly filled, so callers use them only on true.
  if (!rpo_strip_selector(st, m_version.selector(), buffer)) return false;
  path = GCL_String(buffer);
  return true;
}

void RPO_Checkout::uncheckout(GCL_Status& st, bool flag) {
  if (m_not_checked_out) {
    st.set(RPO_E_NOT_FOUND);
    return;
  }
  GCL_ImsgRedirect redirect(st);
  // The braces keep this from being parsed as a function declaration.
  RPO_EventInfo event{GCL_String()};
  GCL_String tag, path;
  RPO_Element element;
  if (!locate(st, tag, element, path)) return;
  // Taken before the library call, since success clears m_version while the view invalidation
  // below still needs the replica.
  tbs_uuid_s replica = m_version.vob().replica_oid().uuid().value();
  vob_ckout_info_s& record = m_info->info();
  unsigned char view_uuid[16];
  std::memcpy(view_uuid, record.view_uuid, sizeof view_uuid);
  int rc = vob_utl_uncheckout(m_version.vob().handle(), path.c_str(), element.dbid(),
                              record.branch_dbid, tag.c_str(), record.view_hostname,
                              record.view_host_pname, view_uuid, flag ? 1 : 0, event.info());
  st.set(rc);
  if (rc == 0) {
    // From here on the reference named record is dangling.
    purge_info();
    m_not_checked_out = true;
    m_version = RPO_Version();
  }
  tbs_oid_s oid = element.oid().value();
  int out = 0;
  // Runs whether or not the uncheckout succeeded; its own result lands in out, and st keeps the
  // uncheckout's code.
  view_inval_obj(tag.c_str(), replica.bytes, &oid, VIEW_INVAL_ELEMENT, 0, &out);
}

void RPO_Checkout::checkin(GCL_Status& st, const GCL_String& comment, bool first, bool second) {
  if (m_not_checked_out) {
    st.set(RPO_E_NOT_FOUND);
    return;
  }
  GCL_ImsgRedirect redirect(st);
  RPO_EventInfo event(comment, m_version.vob());
  GCL_String tag, path;
  RPO_Element element;
  if (!locate(st, tag, element, path)) return;
  vob_ckout_info_s& record = m_info->info();
  unsigned char view_uuid[16];
  std::memcpy(view_uuid, record.view_uuid, sizeof view_uuid);
  uint32_t new_version = 0;
  // The library takes second ahead of first, so keep the order when touching these arguments.
  int rc = vob_utl_checkin(m_version.vob().handle(), path.c_str(), 0, element.dbid(),
                           record.branch_dbid, tag.c_str(), record.view_hostname,
                           record.view_host_pname, view_uuid, 1, 0, second ? 1 : 0, 0,
                           first ? 1 : 0, 0, event.info(), &new_version);
  st.set(rc);
  // After a failure the version and record are kept, so the checkout can still be used.
  if (rc == 0) {
    purge_info();
    m_not_checked_out = true;
    m_version = RPO_Version();
  }
}
