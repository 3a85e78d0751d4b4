// GCL_ImsgCollector: installation, handlers and the lost-output notice.
#include "gcl_imsg_collector.h"

#include <cstdio>
#include <cstdlib>

#include "gcl_assert.h"
#include "gcl_imsg_redirect.h"

// Collects info, warning, error and usage output in a list while an object lives, and passes the
// other kinds on to the procedures in force before it. The constructor saves those procedures,
// installs its own with the object as context, and turns GCL_ImsgRedirect off; the destructor puts
// both back, so collectors must end in reverse order of creation. Messages that are discarded or
// left at the end are printed to standard output if IMSG_LOST_OUTPUT is set and not empty.
template <int Slot>
void GCL_ImsgCollector::forward(void* context, char* text) {
  GCL_ImsgCollector* self = static_cast<GCL_ImsgCollector*>(context);
  if (self->m_saved[Slot]) {
    self->m_saved[Slot](self->m_saved_context, text);
  } else {
    // No procedure before us: a print from inside a redirect procedure goes
    // to the layer's default procedure of its kind.
    imsg_print(Slot, "%s", -1, text);
  }
}

GCL_ImsgCollector::GCL_ImsgCollector() : m_messages(32), m_saved_context(nullptr) {
  clear_messages();
  // Must come before the new procedures are installed; otherwise the collector would save its own,
  // and forward would call itself without end.
  imsg_get_redirect_procs(IMSG_KIND_COUNT, m_saved, &m_saved_context);
  // A procedure receives its context but not its kind, so each kind needs its own instance of
  // forward, with the kind as template argument. The entries must stay in kind order and match
  // IMSG_KIND_COUNT.
  const imsg_redirect_proc_t passing_on[IMSG_KIND_COUNT] = {
      &forward<0>, &forward<1>, &forward<2>, &forward<3>, &forward<4>, &forward<5>,
      &forward<6>, &forward<7>, &forward<8>, &forward<9>, &forward<10>};
  for (int i = 0; i < IMSG_KIND_COUNT; ++i) m_installed[i] = passing_on[i];
  // These replace the forwarding entries set just above. The handlers record both log kinds as
  // plain info or warning, and usage as error, so has_message must be asked for those kinds.
  m_installed[IMSG_INFO] = m_installed[IMSG_INFO_LOG] = &info_handler;
  m_installed[IMSG_WARNING] = m_installed[IMSG_WARNING_LOG] = &warning_handler;
  m_installed[IMSG_ERROR] = m_installed[IMSG_USAGE] = &error_handler;
  imsg_set_redirect_procs(m_installed, IMSG_KIND_COUNT, this);
  // Remembered so that an inner collector, which finds redirection already off, leaves it off for
  // the outer one.
  m_redirection_was_enabled = !GCL_ImsgRedirect::m_no_redirect;
  GCL_ImsgRedirect::disable_redirection();
}

GCL_ImsgCollector::~GCL_ImsgCollector() {
#ifndef NDEBUG
  {
    imsg_redirect_proc_t current[IMSG_KIND_COUNT];
    void* context = nullptr;
    imsg_get_redirect_procs(IMSG_KIND_COUNT, current, &context);
    // A younger collector or capture still in force: they end out of order.
    GCL_CHECK(context == this);
  }
#endif
  imsg_set_redirect_procs(m_saved, IMSG_KIND_COUNT, m_saved_context);
  if (m_redirection_was_enabled) GCL_ImsgRedirect::enable_redirection();
  else GCL_ImsgRedirect::disable_redirection();
  report_lost_output();
}

void GCL_ImsgCollector::info_handler(void* context, char* text) {
  static_cast<GCL_ImsgCollector*>(context)->add_message(GCL_String(text), IMSG_INFO);
}

void GCL_ImsgCollector::warning_handler(void* context, char* text) {
  static_cast<GCL_ImsgCollector*>(context)->add_message(GCL_String(text), IMSG_WARNING);
}

void GCL_ImsgCollector::error_handler(void* context, char* text) {
  static_cast<GCL_ImsgCollector*>(context)->add_message(GCL_String(text), IMSG_ERROR);
}

bool GCL_ImsgCollector::has_messages() const { return !m_messages.IsEmpty(); }

void GCL_ImsgCollector::messages(GCL_StringList& out) const {
  if (&out != &m_messages) out = m_messages;
}

void GCL_ImsgCollector::clear_messages() {
  m_messages.Clear();
  for (bool& seen : m_seen) seen = false;
}

void GCL_ImsgCollector::add_message(const GCL_String& text, int kind) {
  m_messages.Insert(text);
  // A kind out of range sets no flag, but its text is kept.
  if (kind >= 0 && kind < IMSG_KIND_COUNT) m_seen[kind] = true;
}

bool GCL_ImsgCollector::has_message(int kind) {
  return kind >= 0 && kind < IMSG_KIND_COUNT && m_seen[kind];
}

void GCL_ImsgCollector::handle_message(const GCL_String& text, int kind) { add_message(text, kind); }

void GCL_ImsgCollector::discard_messages() {
  // The report reads the list, so it must come before the clearing.
  report_lost_output();
  clear_messages();
}

void GCL_ImsgCollector::report_lost_output() const {
  // Read once per process, at the first report.
  static int lost_output = -1;
  if (lost_output < 0) {
    const char* value = secure_getenv("IMSG_LOST_OUTPUT");
    lost_output = value && *value ? 1 : 0;
  }
  if (lost_output != 1 || !has_messages()) return;
  // Read in place: a status's assignment discards through here, and must
  // not fail half-way for want of a copy.
  std::puts("Notice: some imsg output may not have been displayed:");
  for (GCL_StringListIterator it(m_messages); !it.IsDone(); it.Next())
    std::puts(it.CurrentItem()->c_str());
}
