// RPO_Event: an event of an open VOB, named by the VOB's handle and the
// event's dbid.
#include "rpo_event.h"

#include "rpo_event_info.h"

RPO_Event::RPO_Event() : m_handle(nullptr), m_dbid(0), m_info(nullptr) {}

RPO_Event::RPO_Event(vob_vob_h_t_struct* const& handle, const unsigned int& dbid)
    : m_handle(handle), m_dbid(dbid), m_info(nullptr) {}

RPO_Event::RPO_Event(const RPO_Event& other) : RPO_Event(other.m_handle, other.m_dbid) {}

// Details are read on first use; none are read yet, so none to copy.
RPO_Event& RPO_Event::operator=(const RPO_Event& other) {
  if (this != &other) {
    m_handle = other.m_handle;
    m_dbid = other.m_dbid;
    delete m_info;
    m_info = nullptr;
  }
  return *this;
}

RPO_Event::~RPO_Event() { delete m_info; }
