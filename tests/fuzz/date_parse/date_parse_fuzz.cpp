// Fuzzes the date parser: the first byte picks the frame and the zone, the
// rest is the text. An accepted text must format to a token that parses back
// to the same second.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

#include "date.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0 || size > 256) return 0;  // bound the work per input
  static const char* const zones[] = {"UTC0", "JST-9", "EST5EDT,M3.2.0,M11.1.0", "NZST-12NZDT"};
  setenv("TZ", zones[data[0] % 4], 1);
  tzset();
  const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
  time_t t = 12345;
  if (date_str_to_time2(text.c_str(), data[0] & 0x80, &t) != 0) {
    if (t != 12345) __builtin_trap();  // a refusal writes nothing
    return 0;
  }
  const std::string token = date_fmt_token_date_time(t);
  if (token.empty()) return 0;  // years the C library cannot convert
  time_t back = 0;
  if (date_str_to_time2(token.c_str(), 0, &back) != 0) __builtin_trap();
  // A repeated hour at the end of summer time may read as its other instance.
  if (back != t && std::labs(long(back - t)) != 3600) __builtin_trap();
  return 0;
}
