// GCL_TimePeriod: a begin time, an end time and a duration.
#ifndef VELO_GCL_TIME_PERIOD_H
#define VELO_GCL_TIME_PERIOD_H

#include "velogcl_export.h"

#include <cstdint>

#include "gcl_date_time.h"

class VELO_GCL_EXPORT GCL_TimePeriod {
 public:
  // The duration that stands for "no bound", and the days it reads as.
  static constexpr uint32_t kUnbounded = 0xFFFFFFFFu;
  static constexpr float kUnboundedDays = 4294967296.0f;

  GCL_TimePeriod() : m_duration(kUnbounded) {}
  GCL_TimePeriod(const GCL_DateTime& begin, const GCL_DateTime& end, unsigned duration)
      : m_begin(begin), m_end(end), m_duration(duration) {}
  GCL_TimePeriod(const GCL_DateTime& begin, const GCL_DateTime& end, float days)
      : m_begin(begin), m_end(end), m_duration(0) {
    set_duration(days);
  }

  const GCL_DateTime& begin() const { return m_begin; }
  const GCL_DateTime& end() const { return m_end; }
  void set_begin(const GCL_DateTime& t) { m_begin = t; }
  void set_end(const GCL_DateTime& t) { m_end = t; }

  unsigned duration() const { return m_duration; }
  void set_duration(unsigned duration) { m_duration = duration; }
  // In days; the unbounded marker reads as kUnboundedDays.
  void duration(float& days) const;
  // kUnboundedDays stores the unbounded marker.
  void set_duration(float days);

 private:
  GCL_DateTime m_begin;
  GCL_DateTime m_end;
  uint32_t m_duration;
};

#endif
