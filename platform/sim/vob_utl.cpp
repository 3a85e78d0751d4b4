// vob_utl_: utilities of the VOB library. Durations are whole seconds.
#include <cmath>

#include "vob.h"

namespace {
constexpr double kSecondsPerDay = 86400.0;
constexpr unsigned kLargestFinite = 0xFFFFFFFEu;  // 0xFFFFFFFF means unbounded to callers
}  // namespace

extern "C" {

float vob_utl_duration_to_days(unsigned duration) {
  return float(double(duration) / kSecondsPerDay);
}

unsigned vob_utl_days_to_duration(float days) {
  double seconds = double(days) * kSecondsPerDay;
  if (!(seconds > 0.0)) return 0;  // negative or NaN
  if (seconds >= double(kLargestFinite)) return kLargestFinite;
  return unsigned(std::lround(seconds));
}

}  // extern "C"
