// Selection ranges of any text: a good range is ordered or open-ended.
#include <stddef.h>
#include <stdint.h>

#include <cstdlib>
#include <string>

#include "gutl.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size > 4096) return 0;
  std::string text(reinterpret_cast<const char *>(data), size);
  int32_t lowest = 0, highest = 0;
  if (gutl_get_type_range(text.c_str(), &lowest, &highest) == 0) {
    if (lowest < 0 || (highest != -1 && highest < lowest)) std::abort();
  }
  return 0;
}
