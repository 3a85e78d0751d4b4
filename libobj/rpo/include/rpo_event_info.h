// RPO_EventInfo: one event-information record of the current user, host and
// time with a comment, its texts in one storage area shared by every record
// of the process and freed with the last of them.
#ifndef VELO_RPO_EVENT_INFO_H
#define VELO_RPO_EVENT_INFO_H

#include "gcl_string.h"
#include "stg.h"
#include "velorpo_export.h"
#include "vob.h"

class VELORPO_API RPO_EventInfo {
 public:
  explicit RPO_EventInfo(const GCL_String& comment);
  ~RPO_EventInfo();
  RPO_EventInfo(const RPO_EventInfo&) = delete;
  RPO_EventInfo& operator=(const RPO_EventInfo&) = delete;

  vob_event_info_s* info() { return &m_info; }
  const vob_event_info_s* info() const { return &m_info; }

  static stg_area_t m_stg_area;
  static int m_stg_area_ref_cnt;

 private:
  vob_event_info_s m_info;
};

#endif
