// RPO_EventInfo: an event record of the current identity with a comment,
// its texts in the storage area shared by every record.
#include "rpo_event_info.h"

#include <cstring>

#include "gcl_imsg_redirect.h"
#include "gcl_status.h"

stg_area_t RPO_EventInfo::m_stg_area = STG_AREA_NONE;
int RPO_EventInfo::m_stg_area_ref_cnt = 0;

RPO_EventInfo::RPO_EventInfo(const GCL_String& comment) {
  if (m_stg_area == STG_AREA_NONE) m_stg_area = stg_create_area(4096);
  ++m_stg_area_ref_cnt;
  std::memset(&m_info, 0, sizeof m_info);
  {
    // Never fails: a failed read leaves the record empty, and its message
    // goes nowhere.
    GCL_Status own;
    GCL_ImsgRedirect redirect(own);
    if (vob_event_info_get_curr(nullptr, m_stg_area, &m_info) != 0)
      std::memset(&m_info, 0, sizeof m_info);
  }
  m_info.area = m_stg_area;
  m_info.comment = stg_area_strdup(m_stg_area, comment.c_str());
}

RPO_EventInfo::~RPO_EventInfo() {
  if (--m_stg_area_ref_cnt == 0) stg_delete_area(&m_stg_area);
}
