// RPO_Event: one event of an open VOB (the VOB library's handle, not owned,
// and the event's dbid). Its information is read on first use and kept once
// it was read whole; a failed read is made again on the next use.
#ifndef VELO_RPO_EVENT_H
#define VELO_RPO_EVENT_H

#include <cstdint>
#include <iosfwd>

#include "gcl_status.h"
#include "gcl_string.h"
#include "velorpo_export.h"
#include "vob.h"
#include "vob_obj.h"

class RPO_EventInfo;

class VELORPO_API RPO_Event {
 public:
  RPO_Event() : m_handle(nullptr), m_dbid(0), m_info_whole(false), m_info(nullptr) {}
  RPO_Event(vob_vob_h_t_struct* const& handle, const unsigned int& dbid)
      : m_handle(handle), m_dbid(dbid), m_info_whole(false), m_info(nullptr) {}
  // Events are copied in bulk by the lists; the copies of the information
  // record, the rare case, are out of line.
  RPO_Event(const RPO_Event& other)
      : m_handle(other.m_handle),
        m_dbid(other.m_dbid),
        m_info_whole(other.m_info_whole),
        m_info(copy_info(other.m_info)) {}
  RPO_Event& operator=(const RPO_Event& other) {
    if (this == &other) return *this;
    // The record first: a copy that fails leaves this event as it was, as
    // the lists ask of their items.
    if (m_info || other.m_info) replace_info(other.m_info);
    m_handle = other.m_handle;
    m_dbid = other.m_dbid;
    m_info_whole = other.m_info_whole;
    return *this;
  }
  ~RPO_Event() {
    if (m_info) replace_info(nullptr);
  }

  vob_vob_h_t_struct* handle() const { return m_handle; }
  unsigned int dbid() const { return m_dbid; }
  bool is_null() const { return m_handle == nullptr; }
  // Same VOB handle and dbid; the information is not compared.
  bool operator==(const RPO_Event& other) const {
    return m_handle == other.m_handle && m_dbid == other.m_dbid;
  }
  bool operator!=(const RPO_Event& other) const { return !(*this == other); }

  // RPO_E_NULL_EVENT for the null event (an empty record all the same). A
  // failed read hands back the record as far as it was filled, with the VOB
  // library's code, and is made again into the same record on the next call.
  const RPO_EventInfo& info(GCL_Status& st) const;
  void change_comment(GCL_Status& st, const GCL_String& comment, GCL_String view_context,
                      vob_com_actn_t action);
  std::ostream& insert(std::ostream& os) const;

 private:
  static RPO_EventInfo* copy_info(const RPO_EventInfo* info);
  // Drops the record held and takes a copy of info (none for null).
  void replace_info(const RPO_EventInfo* info) const;

  vob_vob_h_t_struct* m_handle;
  uint32_t m_dbid;
  mutable bool m_info_whole;      // m_info was read without failure
  mutable RPO_EventInfo* m_info;  // read on first use
};

VELORPO_API std::ostream& operator<<(std::ostream& os, const RPO_Event& event);

#endif
