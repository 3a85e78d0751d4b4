// A program for the debug and assertion tests: the debug state is made from
// the environment when the library loads, so each setting needs a process
// of its own.
//   gcl_debug_probe trace         nested traced calls on subject 7
//   gcl_debug_probe levels N...   prints the level of each subject
//   gcl_debug_probe assert        a failed gcl_assert, then "returned 0"
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>

#include "gcl_assert.h"
#include "gcl_ctrace.h"

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  if (std::strcmp(argv[1], "trace") == 0) {
    { GCL_Ctrace quiet("Q", "q", 8, 1); }
    {
      GCL_Ctrace outer("A", "outer", 7, 1);
      GCL_Ctrace inner("C", "f", 7, 2);
      std::ostringstream text;
      text << "x=" << 5;
      inner.output(text);
    }
    { GCL_Ctrace high("H", "h", 7, 3); }
    std::printf("calls %d depth %d\n", GCL_Debug::m_debug_ptr->call_count(),
                GCL_Debug::m_debug_ptr->depth());
    return 0;
  }
  if (std::strcmp(argv[1], "levels") == 0) {
    for (int i = 2; i < argc; ++i)
      std::printf("%s=%d\n", argv[i], GCL_Debug::m_debug_ptr->level(std::atoi(argv[i])));
    return 0;
  }
  if (std::strcmp(argv[1], "assert") == 0) {
    bool held = GCL_Assert::gcl_assert(false, "probe_file.cpp", 42);
    std::printf("returned %d\n", int(held));
    return 0;
  }
  return 2;
}
