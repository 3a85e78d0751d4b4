// GCL_TimePeriod: the duration's conversion to and from days.
#include "gcl_time_period.h"

#include "vob.h"

// Converts a duration to days and back; the unbounded marker is mapped directly to its own day
// value and does not pass through the conversion calls.
constexpr uint32_t GCL_TimePeriod::kUnbounded;
constexpr float GCL_TimePeriod::kUnboundedDays;

void GCL_TimePeriod::duration(float& days) const {
  days = m_duration == kUnbounded ? kUnboundedDays : vob_utl_duration_to_days(m_duration);
}

void GCL_TimePeriod::set_duration(float days) {
  m_duration = days == kUnboundedDays ? kUnbounded : vob_utl_days_to_duration(days);
}
