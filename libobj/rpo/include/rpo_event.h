// RPO_Event: one event of an open VOB (the VOB library's handle, not owned,
// and the event's dbid). Its details are read on first use.
#ifndef VELO_RPO_EVENT_H
#define VELO_RPO_EVENT_H

#include <cstdint>

#include "velorpo_export.h"
#include "vob.h"

class RPO_EventInfo;

class VELORPO_API RPO_Event {
 public:
  RPO_Event();
  RPO_Event(vob_vob_h_t_struct* const& handle, const unsigned int& dbid);
  RPO_Event(const RPO_Event& other);
  RPO_Event& operator=(const RPO_Event& other);
  ~RPO_Event();

  vob_vob_h_t_struct* handle() const { return m_handle; }
  unsigned int dbid() const { return m_dbid; }
  bool is_null() const { return m_handle == nullptr; }
  bool operator==(const RPO_Event& other) const {
    return m_handle == other.m_handle && m_dbid == other.m_dbid;
  }
  bool operator!=(const RPO_Event& other) const { return !(*this == other); }

 private:
  vob_vob_h_t_struct* m_handle;
  uint32_t m_dbid;
  mutable RPO_EventInfo* m_info;  // read on first use
};

#endif
