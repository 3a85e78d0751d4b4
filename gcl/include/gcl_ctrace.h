// GCL_Ctrace: entry and exit lines of a function call, written when its
// debug subject's level is high enough.
#ifndef VELO_GCL_CTRACE_H
#define VELO_GCL_CTRACE_H

#include "velogcl_export.h"

#include <cstdint>
#include <iosfwd>

#include "gcl_debug.h"

class VELO_GCL_EXPORT GCL_Ctrace {
 public:
  // Takes the next call number whether traced or not.
  GCL_Ctrace(const char* class_name, const char* function_name, GCL_Debug::Discriminator subject,
             GCL_Debug::Level level);
  ~GCL_Ctrace();

  // Writes "         Class::function, " and text, whatever the level.
  void output(std::ostringstream& text);

  int call_number() const { return m_call; }

 private:
  GCL_Ctrace(const GCL_Ctrace&) = delete;
  GCL_Ctrace& operator=(const GCL_Ctrace&) = delete;

  void line(const char* mark);

  GCL_Debug::Discriminator m_subject;
  GCL_Debug::Level m_level;
  const char* m_class;
  const char* m_function;
  int32_t m_call;
  bool m_entered;  // the entry line was written: the exit line must match it
};

#endif
