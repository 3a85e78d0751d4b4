// Fuzzes the check of an output-file path before the question: the links it
// follows, the descriptor names it recognises (/dev/fd/N, /proc/self/fd/N)
// and the rules that refuse a place. The check only looks (it opens,
// creates and writes nothing), so any path of the machine may be named. The
// first byte says whether the answer is a password; the rest, to a NUL, is
// the path. The answer is 0 or an errno value.
#include <cstdint>
#include <cstring>
#include <string>

#include "querant.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size < 1 || size > 8192) return 0;
  std::string path(reinterpret_cast<const char *>(data + 1), size - 1);
  path.resize(std::strlen(path.c_str()));
  int error = prompt_check_answer_place(path.c_str(), data[0] & 1, nullptr);
  if (error < 0 || error >= 4096) __builtin_trap();
  return 0;
}
