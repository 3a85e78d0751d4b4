// GCL_StatusBase: forwarding to the collector.
#include "gcl_status_base.h"

// Pairs a status with a message collector of its own, to which the message calls are forwarded.
// The collector lives exactly as long as the object and is not shared: a copy takes over the base
// status but gets a new collector, and assignment discards the messages collected so far.
GCL_StatusBase::GCL_StatusBase() : GCL_Status(), m_collector(new GCL_ImsgCollector) {}

GCL_StatusBase::GCL_StatusBase(const GCL_StatusBase& other)
    : GCL_Status(other), m_collector(new GCL_ImsgCollector) {}

GCL_StatusBase& GCL_StatusBase::operator=(const GCL_StatusBase& other) {
  GCL_Status::operator=(other);
  // Ending and restarting the collector here would reinstall the procedures
  // in force before it, dropping any younger collector's.
  if (this != &other) m_collector->discard_messages();
  return *this;
}

GCL_StatusBase::~GCL_StatusBase() { delete m_collector; }

bool GCL_StatusBase::has_messages() const { return m_collector->has_messages(); }

// Joins the collected messages in list order with nothing between them; out is emptied first, so
// no old text remains.
void GCL_StatusBase::messages(GCL_String& out) const {
  out = GCL_String();
  GCL_StringList all(32);
  m_collector->messages(all);
  for (GCL_StringListIterator it(all); !it.IsDone(); it.Next()) out.append(*it.CurrentItem());
}

void GCL_StatusBase::messages(GCL_StringList& out) const { m_collector->messages(out); }

void GCL_StatusBase::add_message(const GCL_String& text, int kind) { m_collector->add_message(text, kind); }

void GCL_StatusBase::clear() { m_collector->clear_messages(); }

bool GCL_StatusBase::has_message(int kind) { return m_collector->has_message(kind); }
