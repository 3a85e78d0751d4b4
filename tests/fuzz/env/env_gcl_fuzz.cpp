// VELO_GCL_DEBUG and the GCL_INDENT_* settings on any value: the levels of
// every subject can be asked, and the header and footer lines made.
#include <cstdint>
#include <iostream>
#include <sstream>

#include "env_lines.h"
#include "gcl_debug.h"
#include "gcl_indent.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size > 4096) return 0;
  unsetenv("VELO_GCL_DEBUG_FILE");
  set_from_lines(data, size,
                 {"VELO_GCL_DEBUG", "GCL_INDENT_HEADER_FORMAT", "GCL_INDENT_FOOTER_FORMAT",
                  "GCL_INDENT_STRING"});
  GCL_Debug debug(nullptr);
  for (int subject = -1; subject <= GCL_Debug::kSubjects; ++subject)
    if (debug.level(subject) < 0) __builtin_trap();
  if (debug.level(-1) != 0 || debug.level(GCL_Debug::kSubjects) != 0) __builtin_trap();

  // The settings are read once per process: read them again for this input,
  // with what the dumps print kept off the run's output.
  std::ostringstream sink;
  std::streambuf *out = std::cout.rdbuf(sink.rdbuf());
  std::streambuf *err = std::cerr.rdbuf(sink.rdbuf());
  GCL_Indent::m_indent_initialized = 0;
  {
    GCL_Indent outer("outer");
    GCL_Indent inner("inner");
    sink << inner.header() << inner.footer() << inner.indent();
  }
  std::cout.rdbuf(out);
  std::cerr.rdbuf(err);
  if (GCL_Indent::m_indent_level != 0) __builtin_trap();
  return 0;
}
