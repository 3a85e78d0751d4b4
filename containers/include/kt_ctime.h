// KT_CTime: a point in time as seconds since 1970-01-01 00:00:00 UTC, with
// local calendar accessors, field-wise construction from a local date,
// calendar steps, comparisons and an output operator.
//
// The value is the platform's 64-bit long, so there is no year-2038 limit.
// Where the C library cannot convert a value (years beyond int), the field
// accessors answer 0, LocalTime() and GreenwichMeanTime() answer null and
// operator<< writes nothing.
#pragma once

#include "velokrand_export.h"

#include <ctime>
#include <iosfwd>

class VELO_KRAND_EXPORT KT_CTime {
 public:
  KT_CTime();  // the current time
  KT_CTime(long seconds) : seconds_(seconds) {}
  KT_CTime(const KT_CTime& other) = default;
  KT_CTime(unsigned month, unsigned day, unsigned year, unsigned hour, unsigned minute,
           unsigned second, int dst);
  // Today's local date at the given time of day.
  KT_CTime(unsigned hour, unsigned minute, unsigned second, int dst);
  ~KT_CTime() {}

  KT_CTime& operator=(const KT_CTime& other) {
    seconds_ = other.seconds_;
    return *this;
  }
  void setTime();
  void setTime(long seconds) { seconds_ = seconds; }
  void setTime(unsigned month, unsigned day, unsigned year, unsigned hour, unsigned minute,
               unsigned second, int dst);
  void setTime(unsigned hour, unsigned minute, unsigned second, int dst);

  int operator==(const KT_CTime& o) const { return seconds_ == o.seconds_; }
  int operator!=(const KT_CTime& o) const { return seconds_ != o.seconds_; }
  int operator<(const KT_CTime& o) const { return seconds_ < o.seconds_; }
  int operator<=(const KT_CTime& o) const { return seconds_ <= o.seconds_; }
  int operator>(const KT_CTime& o) const { return seconds_ > o.seconds_; }
  int operator>=(const KT_CTime& o) const { return seconds_ >= o.seconds_; }
  // a <= this <= b
  int IsBetween(const KT_CTime& a, const KT_CTime& b) const {
    return a.seconds_ <= seconds_ && seconds_ <= b.seconds_;
  }
  long ElapsedSeconds() const { return seconds_; }

  // Local fields, read afresh on each call.
  unsigned Second() const;
  unsigned Minute() const;
  unsigned Hour() const;
  unsigned Day() const;        // 1..31
  unsigned Month() const;      // 1 (January)..12
  unsigned MonthName() const;  // 0 (January)..11
  int Year() const;            // four digits
  unsigned YearDay() const;    // 0..365
  unsigned DayName() const;    // 0 (Sunday)..6
  int IsDaylightSavings() const;
  int Meridiem() const;        // 1 from local noon on
  unsigned Quarter() const;    // quarter of the year, 1..4
  unsigned DaySecond() const;  // hour * 3600 + minute * 60 + second
  // The C library's shared static results, overwritten by the next
  // localtime/gmtime call anywhere in the process.
  struct tm* LocalTime() const;
  struct tm* GreenwichMeanTime() const;

  // Steps. Counts are widened to signed 64-bit before the arithmetic.
  void NextSecond(unsigned n);
  void PreviousSecond(unsigned n);
  void NextMinute(unsigned n);
  void PreviousMinute(unsigned n);
  void NextHour(unsigned n);
  void PreviousHour(unsigned n);
  void NextDay(unsigned n);
  void PreviousDay(unsigned n);
  void NextWeek(unsigned n);
  void PreviousWeek(unsigned n);
  // Adds the length of the current local month, n times: 31 January steps
  // to 3 March in a common year.
  void NextMonth(unsigned n);
  // Subtracts the length of the previous local month, n times.
  void PreviousMonth(unsigned n);
  // Adds the length of the current local year, n times.
  void NextYear(unsigned n);
  // Subtracts the length of the previous local year, n times.
  void PreviousYear(unsigned n);

  // The local zone's offset from UTC in seconds, east positive, as the
  // local clock read it at one instant, 1970-01-01 12:00 UTC. Zones at
  // +12 h or more read midnight or later on 2 January then, so they answer
  // the offset less 24 h (-43200 for +12, -39600 for +13). Zones whose
  // offset in 1970 differs from today's answer the 1970 offset.
  static long TimeFromGMT();
  // The value of a local date and time: minus TimeFromGMT(), plus whole
  // years from 1970 (years up to 1970 add nothing), whole months (month 0
  // counts as January, months above 12 add nothing), then day - 1, hours,
  // minutes and seconds as given (day 0 is the day before the 1st), less
  // 3600 when dst is non-zero.
  static long Time(unsigned month, unsigned day, unsigned year, unsigned hour, unsigned minute,
                   unsigned second, int dst);
  static int IsLeapYear(unsigned year);
  static unsigned DaysInMonth(unsigned month, unsigned year);  // 0 outside 1..12
  static unsigned DaysInYear(unsigned year);

 protected:
  long seconds_;  // seconds since 1970-01-01 00:00:00 UTC
};

VELO_KRAND_EXPORT KT_CTime KT_Max(const KT_CTime& a, const KT_CTime& b);
VELO_KRAND_EXPORT KT_CTime KT_Min(const KT_CTime& a, const KT_CTime& b);
// The asctime text of the local time without its line end (24 characters
// for four-digit years); nothing when the value cannot be converted.
VELO_KRAND_EXPORT std::ostream& operator<<(std::ostream& out, const KT_CTime& time);
