// RPO_Event: an event of an open VOB, read on first use.
#include "rpo_event.h"

#include <iostream>

#include "gcl_imsg_redirect.h"
#include "gcl_indent.h"
#include "rpo_event_info.h"
#include "rpo_status_codes.h"

// The caller owns the result. A null source gives null.
RPO_EventInfo* RPO_Event::copy_info(const RPO_EventInfo* info) {
  return info ? new RPO_EventInfo(*info) : nullptr;
}

// The copy is made before the old record is deleted, so passing in the record already held here
// still works.
void RPO_Event::replace_info(const RPO_EventInfo* info) const {
  RPO_EventInfo* copy = copy_info(info);
  delete m_info;
  m_info = copy;
}

// Returns a usable reference on failure too: an empty or partly filled record, with the reason in
// st. A record already read whole is returned at once and st is left as the caller passed it.
const RPO_EventInfo& RPO_Event::info(GCL_Status& st) const {
  if (is_null()) {
    st.set(RPO_E_NULL_EVENT);
    if (!m_info) m_info = new RPO_EventInfo();
    return *m_info;
  }
  if (m_info && m_info_whole) return *m_info;
  // A record left by a failed read is emptied and filled again in place, so
  // that a reference handed out with the failure stays good.
  if (m_info)
    *m_info = RPO_EventInfo();
  else
    m_info = new RPO_EventInfo();
  GCL_ImsgRedirect redirect(st);
  // The texts are stored in the area the record already refers to, which the record's own
  // reference keeps alive.
  int rc = vob_event_get_info(m_handle, m_dbid, m_info->area, m_info);
  st.set(rc);
  // Only a successful read marks the record whole, so after a failure the next call asks the VOB
  // again.
  m_info_whole = rc == 0;
  return *m_info;
}

void RPO_Event::change_comment(GCL_Status& st, const GCL_String& comment,
                               GCL_String view_context, vob_com_actn_t action) {
  if (is_null()) {
    st.set(RPO_E_NULL_EVENT);
    return;
  }
  GCL_ImsgRedirect redirect(st);
  st.set(vob_event_change_comment(m_handle, m_dbid, comment.c_str(), view_context.c_str(),
                                  action));
}

// Printing may trigger the first read of the record. If that fails, the same five labels appear
// with UNKNOWN, so the layout does not change.
std::ostream& RPO_Event::insert(std::ostream& os) const {
  GCL_Indent indent("Event Information");
  GCL_Status st;
  const RPO_EventInfo& i = info(st);
  if (st.is_ok()) {
    os << indent << "Comment: " << i.comment() << "\n" << std::flush;
    os << indent << "Time/Date: " << i.date_time().long_date_time() << "\n" << std::flush;
    os << indent << "User: " << i.user() << "{" << i.user_full_name() << "}\n" << std::flush;
    os << indent << "Group: " << i.group() << "\n" << std::flush;
    os << indent << "Host: " << i.hostname() << "\n" << std::flush;
  } else {
    for (const char* label : {"Comment: ", "Time/Date: ", "User: ", "Group: ", "Host: "})
      os << indent << label << "UNKNOWN\n" << std::flush;
  }
  return os;
}

std::ostream& operator<<(std::ostream& os, const RPO_Event& event) { return event.insert(os); }
