// GCL_Debug: the one process-wide debug state, a level per debug subject and
// an output stream, set from VELO_GCL_DEBUG and VELO_GCL_DEBUG_FILE.
#ifndef VELO_GCL_DEBUG_H
#define VELO_GCL_DEBUG_H

#include "velogcl_export.h"

#include <cstdint>
#include <iosfwd>

class VELO_GCL_EXPORT GCL_Debug {
 public:
  // A debug subject: a bare number, 0 to kSubjects - 1.
  typedef int Discriminator;
  typedef int Level;
  static constexpr int kSubjects = 712;

  // Levels from VELO_GCL_DEBUG, then from levels when not null. Output goes
  // to the file VELO_GCL_DEBUG_FILE names (truncated, mode 0600 when made;
  // lost when it cannot be opened), else to std::cerr.
  explicit GCL_Debug(const char* levels);
  ~GCL_Debug();

  // Applies a level text: items "N", "N-M", each with an optional ".L"
  // (level, default 1), each followed by one separator of any kind.
  void set_levels(const char* text);
  // Writes "....DEBUG: ", two spaces per open traced call beyond the first,
  // the line and a line end.
  void output(std::ostringstream& line);

  // 0 for a subject outside the table.
  Level level(Discriminator subject) const;
  int depth() const { return m_depth; }
  int call_count() const { return m_calls; }

  // Counts the units that use the debug state; the first makes it and the
  // last deletes it.
  class _DebugInit {
   public:
    _DebugInit();
    ~_DebugInit();
    static uint16_t m_init_cnt;
  };

  // The one instance; null before the first _DebugInit and after the last.
  static GCL_Debug* m_debug_ptr;

 private:
  friend class GCL_Ctrace;
  GCL_Debug(const GCL_Debug&) = delete;
  GCL_Debug& operator=(const GCL_Debug&) = delete;

  int32_t m_levels[kSubjects];
  std::ostream* m_out;
  int32_t m_depth;
  int32_t m_calls;
};

// Every unit that uses the debug state holds one, so that it lives from the
// first such unit's load to the last one's exit.
static GCL_Debug::_DebugInit gcl_debug_init_instance;

#endif
