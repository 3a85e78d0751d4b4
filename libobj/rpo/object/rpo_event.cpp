// RPO_Event: an event of an open VOB, read on first use.
#include "rpo_event.h"

#include <iostream>

#include "gcl_imsg_redirect.h"
#include "gcl_indent.h"
#include "rpo_event_info.h"

RPO_Event::RPO_Event() : m_handle(nullptr), m_dbid(0), m_info(nullptr) {}

RPO_Event::RPO_Event(vob_vob_h_t_struct* const& handle, const unsigned int& dbid)
    : m_handle(handle), m_dbid(dbid), m_info(nullptr) {}

RPO_Event::RPO_Event(const RPO_Event& other)
    : m_handle(other.m_handle),
      m_dbid(other.m_dbid),
      m_info(other.m_info ? new RPO_EventInfo(*other.m_info) : nullptr) {}

RPO_Event& RPO_Event::operator=(const RPO_Event& other) {
  if (this == &other) return *this;
  m_handle = other.m_handle;
  m_dbid = other.m_dbid;
  delete m_info;
  m_info = other.m_info ? new RPO_EventInfo(*other.m_info) : nullptr;
  return *this;
}

RPO_Event::~RPO_Event() { delete m_info; }

const RPO_EventInfo& RPO_Event::info(GCL_Status& st) const {
  if (is_null()) {
    st.set(NullEvent);
    if (!m_info) m_info = new RPO_EventInfo();
    return *m_info;
  }
  if (m_info) return *m_info;
  m_info = new RPO_EventInfo();
  GCL_ImsgRedirect redirect(st);
  st.set(vob_event_get_info(m_handle, m_dbid, m_info->area, m_info));
  return *m_info;
}

void RPO_Event::change_comment(GCL_Status& st, const GCL_String& comment,
                               GCL_String view_context, vob_com_actn_t action) {
  if (is_null()) {
    st.set(NullEvent);
    return;
  }
  GCL_ImsgRedirect redirect(st);
  st.set(vob_event_change_comment(m_handle, m_dbid, comment.c_str(), view_context.c_str(),
                                  action));
}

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
