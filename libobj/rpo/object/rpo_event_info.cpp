// RPO_EventInfo: event records whose texts share one storage area.
#include "rpo_event_info.h"

#include <cstring>

#include "gcl_imsg_redirect.h"
#include "gcl_status.h"
#include "rpo_vob.h"

// One area serves every record, and the count is the number of references taken on it. Neither is
// guarded by a lock here.
stg_area_t RPO_EventInfo::m_stg_area = STG_AREA_NONE;
int RPO_EventInfo::m_stg_area_ref_cnt = 0;

// Each call must be matched by one dereference_stg_area call, or the area outlives its last
// record.
stg_area_t& RPO_EventInfo::reference_stg_area() {
  if (m_stg_area == STG_AREA_NONE) m_stg_area = stg_create_area(4096);
  ++m_stg_area_ref_cnt;
  return m_stg_area;
}

// The area goes with the last record, so that no record leaves an area
// behind; the next record makes a new one.
void RPO_EventInfo::dereference_stg_area() {
  // The address is passed because reference_stg_area creates a new area only when this variable
  // reads STG_AREA_NONE again.
  if (--m_stg_area_ref_cnt == 0) stg_delete_area(&m_stg_area);
}

// Takes a new reference without giving one back. A record that already holds one must drop it
// first, as operator= does, or the count stays too high.
void RPO_EventInfo::clear() {
  vob_event_info_s& self = *this;
  std::memset(&self, 0, sizeof self);
  area = reference_stg_area();
}

RPO_EventInfo::RPO_EventInfo() { clear(); }

RPO_EventInfo::RPO_EventInfo(const vob_event_info_s& record) {
  clear();
  copy(record);
}

RPO_EventInfo::RPO_EventInfo(const RPO_EventInfo& other) : vob_event_info_s() {
  clear();
  copy(other);
}

// Describes the current event without a VOB, so there is no second attempt if the lookup fails.
RPO_EventInfo::RPO_EventInfo(const GCL_String& comment) {
  clear();
  fill_current(nullptr, false, comment);
}

RPO_EventInfo::RPO_EventInfo(const GCL_String& comment, const RPO_Vob& vob) {
  clear();
  fill_current(vob.handle(), true, comment);
}

// The lookup reports into a status of its own, so its failure does not reach the caller. With
// fall_back, a failed lookup for the VOB is repeated without one. The comment is set in either
// case.
void RPO_EventInfo::fill_current(vob_vob_h_t_struct* handle, bool fall_back,
                                 const GCL_String& text) {
  {
    GCL_Status own;
    GCL_ImsgRedirect redirect(own);
    if (vob_event_info_get_curr(handle, m_stg_area, this) != 0 && fall_back)
      vob_event_info_get_curr(nullptr, m_stg_area, this);
  }
  // Set again because the lookup was given the whole record to fill.
  area = m_stg_area;
  vob_event_info_s::comment = stg_area_strdup(m_stg_area, text.c_str());
}

// Self-assignment must return early, since clear would wipe the source. Otherwise other holds its
// own reference, so the count cannot reach zero here and its texts survive until they are copied.
RPO_EventInfo& RPO_EventInfo::operator=(const RPO_EventInfo& other) {
  if (this == &other) return *this;
  dereference_stg_area();
  clear();
  copy(other);
  return *this;
}

RPO_EventInfo::~RPO_EventInfo() { dereference_stg_area(); }

// Texts are duplicated into this record's area, so the two records share no pointers. The area
// member itself is not copied.
void RPO_EventInfo::copy(const vob_event_info_s& source) {
  vob_event_info_s::kind = source.kind;
  time = source.time;
  extra = source.extra;
  vob_event_info_s::user = stg_area_strdup(area, source.user);
  vob_event_info_s::group = stg_area_strdup(area, source.group);
  fullname = stg_area_strdup(area, source.fullname);
  host = stg_area_strdup(area, source.host);
  vob_event_info_s::comment = stg_area_strdup(area, source.comment);
  aux_dbid = source.aux_dbid;
  op = source.op;
}

namespace {
// A missing text reads as an empty string.
GCL_String text(const char* t) { return GCL_String(t ? t : ""); }
}  // namespace

GCL_String RPO_EventInfo::user() const { return text(vob_event_info_s::user); }
GCL_String RPO_EventInfo::group() const { return text(vob_event_info_s::group); }
GCL_String RPO_EventInfo::user_full_name() const { return text(fullname); }
GCL_String RPO_EventInfo::hostname() const { return text(host); }
GCL_String RPO_EventInfo::comment() const { return text(vob_event_info_s::comment); }
GCL_DateTime RPO_EventInfo::date_time() const { return GCL_DateTime(long(time)); }
