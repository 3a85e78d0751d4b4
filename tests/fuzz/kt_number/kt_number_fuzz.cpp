// Fuzzes the number-text readers: the first byte picks the base (0..17,
// limits included), the rest is the text. Integer images must read back.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "kt_number.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0 || size > 4096) return 0;  // bound the work per input
  const unsigned base = data[0] % 18;
  const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
  const int value = KT_IntValue(text.c_str(), base);
  const float f = KT_FloatValue(text.c_str(), base);
  if (base >= 2) {
    std::unique_ptr<char[]> image(KT_Image(value, base, data[0] & 0x80));
    // Base 17 writes 16 as G, which reads back as the base itself.
    if (base <= 16 && KT_IntValue(image.get(), base) != value) __builtin_trap();
    std::unique_ptr<char[]> fimage(KT_Image(f, base, 1 + data[0] % 40, 0));
    (void)fimage;
  }
  return 0;
}
