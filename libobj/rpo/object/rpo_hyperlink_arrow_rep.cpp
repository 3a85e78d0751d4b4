/*
 * Holds a VOB and a hyperlink handle, and fetches the arrow record behind them when it is first
 * asked for. The record is kept with a token from the object cache and read again once that token
 * is no longer valid. Equality and printing use only the VOB and the handle, so they do not fetch
 * the record.
 */
#include "rpo_hyperlink_arrow_rep.h"

#include <cstring>
#include <ostream>

#include "gcl_assert.h"
#include "gcl_imsg_redirect.h"
#include "gcl_indent.h"
#include "rpo_body_equal.h"
#include "rpo_null_instance.h"
#include "rpo_vob_object_cache.h"

static_assert(sizeof(vob_hlink_arrow_s) == 108, "the arrow record is copied byte for byte");

namespace {
const char kArrowRepSource[] = "libobj/rpo/rpo_hyperlink_arrow_rep";
}

RPO_HyperlinkArrowRep* RPO_HyperlinkArrowRep::m_null_instance = nullptr;

RPO_HyperlinkArrowRep::RPO_HyperlinkArrowRep() {}

RPO_HyperlinkArrowRep::RPO_HyperlinkArrowRep(GCL_Status& st, const RPO_Vob& vob,
                                             unsigned int hyperlink_handle)
    : m_vob(vob), m_hyperlink_handle(hyperlink_handle) {
  st.set_ok();
}

RPO_HyperlinkArrowRep::~RPO_HyperlinkArrowRep() { delete m_arrow; }

// A zero handle is enough to make the arrow null, as is a missing or null VOB.
bool RPO_HyperlinkArrowRep::is_null() const {
  return m_hyperlink_handle == 0 || !m_vob.body() || m_vob.body()->is_null();
}

bool RPO_HyperlinkArrowRep::operator==(const GCL_Body* other) const {
  const RPO_HyperlinkArrowRep* arrow = rpo_other_body<RPO_HyperlinkArrowRep>(other);
  return arrow && m_vob == arrow->m_vob && m_hyperlink_handle == arrow->m_hyperlink_handle;
}

// The rep owns the returned record, and a later call may delete it, so callers should copy what
// they need at once. A null return means st holds the error.
const vob_hlink_arrow_s* RPO_HyperlinkArrowRep::arrow_info(GCL_Status& st) const {
  if (!GCL_Assert::gcl_check(st, !is_null(), kArrowRepSource, 179)) return nullptr;
  if (m_arrow) {
    if (RPO_VobObjectCache::object_is_valid(m_token)) {
      st.set_ok();
      return m_arrow;
    }
    delete m_arrow;
    m_arrow = nullptr;
  }
  GCL_ImsgRedirect redirect(st);
  vob_hlink_arrow_s record;
  std::memset(&record, 0, sizeof record);
  int rc = vob_hlink_hlinkh_get_arrow(m_vob.handle(), m_hyperlink_handle, &record);
  if (rc != 0) {
    // Nothing is cached on failure, so the next call tries again.
    st.set(rc);
    return nullptr;
  }
  // The token is taken together with the new record, so that a later call can test whether that
  // record still holds.
  m_token = RPO_VobObjectCache::token();
  m_arrow = new vob_hlink_arrow_s(record);
  st.set_ok();
  return m_arrow;
}

RPO_Vob RPO_HyperlinkArrowRep::GetVob(GCL_Status& st, const RPO_ObjectId& vob_oid) const {
  return RPO_Vob(st, vob_oid, RPO_Vob::VOB_OID);
}

std::ostream& RPO_HyperlinkArrowRep::insert(std::ostream& os) const {
  GCL_Indent indent("Hyperlink Arrow");
  os << indent << m_vob;
  os << indent << "Hyperlink Handle: " << m_hyperlink_handle << std::endl;
  return os;
}

RPO_HyperlinkArrowRep* RPO_HyperlinkArrowRep::null_instance() {
  return rpo_null_instance(m_null_instance);
}

std::ostream& operator<<(std::ostream& os, const RPO_HyperlinkArrowRep& arrow) {
  return arrow.insert(os);
}
