// GCL_Ctrace: call tracing through the debug state.
#include "gcl_ctrace.h"

#include <iomanip>
#include <sstream>

GCL_Ctrace::GCL_Ctrace(const char* class_name, const char* function_name,
                       GCL_Debug::Discriminator subject, GCL_Debug::Level level)
    : m_subject(subject),
      m_level(level),
      m_class(class_name ? class_name : ""),  // a null would end the trace line there
      m_function(function_name ? function_name : ""),
      m_call(0),
      m_entered(false) {
  GCL_Debug* debug = GCL_Debug::m_debug_ptr;
  if (!debug) return;
  m_call = debug->m_calls++;
  if (debug->level(m_subject) >= m_level) {
    m_entered = true;
    ++debug->m_depth;
    line(">>[");
  }
}

GCL_Ctrace::~GCL_Ctrace() {
  // Matches the entry line even when the levels changed during the call, so
  // that the depth stays balanced.
  if (!m_entered || !GCL_Debug::m_debug_ptr) return;
  line("<<[");
  --GCL_Debug::m_debug_ptr->m_depth;
}

void GCL_Ctrace::line(const char* mark) {
  std::ostringstream text;
  text << mark << std::setw(4) << m_call << "] " << m_class << "::" << m_function;
  GCL_Debug::m_debug_ptr->output(text);
}

void GCL_Ctrace::output(std::ostringstream& text) {
  GCL_Debug* debug = GCL_Debug::m_debug_ptr;
  if (!debug) return;
  std::ostringstream whole;
  whole << "         " << m_class << "::" << m_function << ", " << text.str();
  debug->output(whole);
}
