// Calendar time: local fields through the C library, calendar arithmetic
// in signed 64-bit.
#include "kt_ctime.h"

#include <algorithm>
#include <climits>
#include <ostream>

#include "kt_xexception.h"

namespace {

// Seconds in a fixed 24-hour day. Day, week, month and year steps all move by multiples of it, so
// a step across a daylight-saving change can shift the local clock reading by an hour.
const long kDay = 86400;

// Local broken-down time of a value; false when the C library cannot
// convert it. The reentrant form needs tzset() to see a changed TZ.
bool Local(long seconds, struct tm& out) {
  tzset();
  const time_t t = seconds;
  return localtime_r(&t, &out) != nullptr;
}

// The four-digit year of a converted local time, as the steps use it.
unsigned LocalYear(const struct tm& f) { return static_cast<unsigned>(f.tm_year + 1900L); }

// Leap years in 1..y (y >= 0).
long LeapsUpTo(long y) { return y / 4 - y / 100 + y / 400; }

}  // namespace

KT_CTime::KT_CTime() : seconds_(std::time(nullptr)) {}

KT_CTime::KT_CTime(unsigned month, unsigned day, unsigned year, unsigned hour, unsigned minute,
                   unsigned second, int dst)
    : seconds_(Time(month, day, year, hour, minute, second, dst)) {}

// seconds_ gets a definite value first and setTime then replaces it; the date comes from the
// current clock, not from that zero.
KT_CTime::KT_CTime(unsigned hour, unsigned minute, unsigned second, int dst) : seconds_(0) {
  setTime(hour, minute, second, dst);
}

void KT_CTime::setTime() { seconds_ = std::time(nullptr); }

void KT_CTime::setTime(unsigned month, unsigned day, unsigned year, unsigned hour,
                       unsigned minute, unsigned second, int dst) {
  seconds_ = Time(month, day, year, hour, minute, second, dst);
}

void KT_CTime::setTime(unsigned hour, unsigned minute, unsigned second, int dst) {
  struct tm today = {};
  Local(std::time(nullptr), today);  // the current time always converts
  // tm_mon counts from 0 and tm_year from 1900, while Time takes months 1 to 12 and the full year,
  // hence the two corrections.
  seconds_ = Time(static_cast<unsigned>(today.tm_mon + 1), static_cast<unsigned>(today.tm_mday),
                  static_cast<unsigned>(today.tm_year + 1900), hour, minute, second, dst);
}

// Generates one getter per field. The expression reads the local variable f, which is converted
// anew on each call. A value that doesn't convert answers 0, which for fields such as Second can't
// be told from a real 0.
#define KT_LOCAL_FIELD(member, expr)     \
  unsigned KT_CTime::member() const {    \
    struct tm f;                         \
    if (!Local(seconds_, f)) return 0;   \
    return static_cast<unsigned>(expr);  \
  }
// Month runs from 1, but MonthName, YearDay and DayName keep the C library's zero base (January, 1
// January and Sunday are 0). Quarter relies on integer division: May has tm_mon 4, and 4 / 3 + 1
// is 2. DaySecond is built from the clock reading, so 01:02:03 gives 3723 even on a day when the
// clock was changed.
KT_LOCAL_FIELD(Second, f.tm_sec)
KT_LOCAL_FIELD(Minute, f.tm_min)
KT_LOCAL_FIELD(Hour, f.tm_hour)
KT_LOCAL_FIELD(Day, f.tm_mday)
KT_LOCAL_FIELD(Month, f.tm_mon + 1)
KT_LOCAL_FIELD(MonthName, f.tm_mon)
KT_LOCAL_FIELD(YearDay, f.tm_yday)
KT_LOCAL_FIELD(DayName, f.tm_wday)
KT_LOCAL_FIELD(Quarter, f.tm_mon / 3 + 1)
KT_LOCAL_FIELD(DaySecond, f.tm_hour * 3600 + f.tm_min * 60 + f.tm_sec)
#undef KT_LOCAL_FIELD

int KT_CTime::Year() const {
  struct tm f;
  if (!Local(seconds_, f)) return 0;
  // Widened before 1900 is added, because a tm_year near the top of the int range would overflow
  // in int arithmetic.
  const long year = static_cast<long>(f.tm_year) + 1900;
  // A year that doesn't fit the return type answers 0, the same as a failed conversion.
  return year > INT_MAX ? 0 : static_cast<int>(year);
}

// Hands on tm_isdst unchanged: positive while daylight saving is in force, 0 when not, negative
// when the C library doesn't know. A plain truth test therefore counts "unknown" as yes.
int KT_CTime::IsDaylightSavings() const {
  struct tm f;
  return Local(seconds_, f) ? f.tm_isdst : 0;
}

// 1 from 12:00 to 23:59, so noon already counts as the second half of the day; 0 before noon and
// when the value doesn't convert.
int KT_CTime::Meridiem() const {
  struct tm f;
  return Local(seconds_, f) && f.tm_hour > 11;
}

// The result points into storage owned by the C library, which a later localtime or gmtime call
// may overwrite. Callers must not free it, should copy what they want to keep, and get null when
// the conversion fails.
struct tm* KT_CTime::LocalTime() const {
  const time_t t = seconds_;
  return std::localtime(&t);
}

struct tm* KT_CTime::GreenwichMeanTime() const {
  const time_t t = seconds_;
  return std::gmtime(&t);
}

// Each count is widened to long before it is multiplied; in unsigned arithmetic the product would
// wrap for large n. The biggest step here, 4294967295 weeks, is about 2.6e15 seconds and fits 64
// bits.
void KT_CTime::NextSecond(unsigned n) { seconds_ += static_cast<long>(n); }
void KT_CTime::PreviousSecond(unsigned n) { seconds_ -= static_cast<long>(n); }
void KT_CTime::NextMinute(unsigned n) { seconds_ += 60 * static_cast<long>(n); }
void KT_CTime::PreviousMinute(unsigned n) { seconds_ -= 60 * static_cast<long>(n); }
void KT_CTime::NextHour(unsigned n) { seconds_ += 3600 * static_cast<long>(n); }
void KT_CTime::PreviousHour(unsigned n) { seconds_ -= 3600 * static_cast<long>(n); }
void KT_CTime::NextDay(unsigned n) { seconds_ += kDay * static_cast<long>(n); }
void KT_CTime::PreviousDay(unsigned n) { seconds_ -= kDay * static_cast<long>(n); }
void KT_CTime::NextWeek(unsigned n) { seconds_ += 7 * kDay * static_cast<long>(n); }
void KT_CTime::PreviousWeek(unsigned n) { seconds_ -= 7 * kDay * static_cast<long>(n); }

// The month and year steps read the local date once per step. A value that
// no longer converts ends the loop: every further step would add 0 too.
void KT_CTime::NextMonth(unsigned n) {
  struct tm f;
  // Each pass adds the length of the month the value is in now, so 15 January 2023 goes by 31 days
  // to 15 February, then by 28 to 15 March. The day isn't clamped to the shorter month: 31 January
  // 2023 plus 31 days is 3 March.
  for (unsigned i = 0; i < n && Local(seconds_, f); ++i)
    seconds_ += static_cast<long>(DaysInMonth(f.tm_mon + 1u, LocalYear(f))) * kDay;
}

void KT_CTime::PreviousMonth(unsigned n) {
  struct tm f;
  for (unsigned i = 0; i < n && Local(seconds_, f); ++i) {
    const unsigned month = f.tm_mon + 1u;
    const unsigned year = LocalYear(f);
    // Going back takes the length of the month before. January must be sent to December of the
    // previous year, since DaysInMonth(0, year) is 0 and the value would stop moving.
    seconds_ -= static_cast<long>(month == 1 ? DaysInMonth(12, year - 1)
                                             : DaysInMonth(month - 1, year)) *
                kDay;
  }
}

void KT_CTime::NextYear(unsigned n) {
  struct tm f;
  for (unsigned i = 0; i < n && Local(seconds_, f); ++i)
    seconds_ += static_cast<long>(DaysInYear(LocalYear(f))) * kDay;
}

void KT_CTime::PreviousYear(unsigned n) {
  struct tm f;
  // Subtracts the length of the year before the current one, while NextYear adds the length of the
  // current one. From 1 January 2024 this takes off the 365 days of 2023 and lands on 1 January
  // 2023.
  for (unsigned i = 0; i < n && Local(seconds_, f); ++i)
    seconds_ -= static_cast<long>(DaysInYear(LocalYear(f) - 1)) * kDay;
}

// Seconds by which local time is ahead of UTC, negative to the west, found by reading the same
// instant on both clocks. A zone five hours behind reads 07:00 against 12:00 and gives -18000.
// Only hours and minutes are compared, and noon keeps both readings on one date for offsets from
// -12 hours to just under +12. A failed conversion gives 0, the same as UTC.
long KT_CTime::TimeFromGMT() {
  const time_t noon = 43200;  // 1970-01-01 12:00:00 UTC
  struct tm local, utc;
  tzset();
  if (!localtime_r(&noon, &local) || !gmtime_r(&noon, &utc)) return 0;
  return (local.tm_hour * 3600L + local.tm_min * 60L) - (utc.tm_hour * 3600L + utc.tm_min * 60L);
}

long KT_CTime::Time(unsigned month, unsigned day, unsigned year, unsigned hour, unsigned minute,
                    unsigned second, int dst) {
  // The fields below are summed as if they were UTC; starting from the negated offset turns the
  // sum into the instant at which local clocks show them. The offset is the one read for January
  // 1970, whatever date is asked for.
  long t = -TimeFromGMT();

  KT_XException years("Range_Error", "KT_CTime:Time", KT_kInvalidIndex);
  // Whole years 1970..year-1, counted in closed form.
  if (year > 1970) {
    const long y = year;
    // Worked for 2000: 30 * 365 is 10950, and 484 leap years up to 1999 less 477 up to 1969 add 7,
    // giving 10957 days. The year itself is left out, because its own leap day is counted by the
    // month loop.
    t += ((y - 1970) * 365 + LeapsUpTo(y - 1) - LeapsUpTo(1969)) * kDay;
  }

  KT_XException months("Range_Error", "KT_CTime:Time", KT_kInvalidIndex);
  // Months above 12 add nothing, so the loop stops at December.
  const unsigned lastMonth = month == 0 ? 0 : std::min(month - 1, 12u);
  for (unsigned m = 1; m <= lastMonth; ++m) t += static_cast<long>(DaysInMonth(m, year)) * kDay;

  KT_XException dayRecord("Range_Error", "KT_CTime:Time", KT_kInvalidIndex);
  KT_XException hourRecord("Range_Error", "KT_CTime:Time", KT_kInvalidIndex);
  KT_XException minuteRecord("Range_Error", "KT_CTime:Time", KT_kInvalidIndex);
  KT_XException secondRecord("Range_Error", "KT_CTime:Time", KT_kInvalidIndex);
  // No field is range-checked, so excess carries over: hour 25 is 01:00 on the next day. The cast
  // comes before the subtraction so that day 0 means one day back instead of a huge unsigned
  // number.
  t += (static_cast<long>(day) - 1) * kDay + static_cast<long>(hour) * 3600 +
       static_cast<long>(minute) * 60 + static_cast<long>(second);
  // Daylight time runs an hour ahead, so 14:00 with the flag set is the instant of 13:00 standard
  // time. Any nonzero flag counts, negative ones included.
  if (dst) t -= 3600;
  return t;
}

int KT_CTime::IsLeapYear(unsigned year) {
  KT_XException range("Range_Error", "KT_CTime:IsLeapYear", KT_kInvalidIndex);
  return year % 400 == 0 || (year % 4 == 0 && year % 100 != 0);
}

unsigned KT_CTime::DaysInMonth(unsigned month, unsigned year) {
  KT_XException range("Range_Error", "KT_CTime:DaysInMonth", KT_kInvalidIndex);
  if (month > 12) return 0;  // before the shift: a shift by 32 or more is undefined
  const unsigned bit = 1u << month;
  // Bit n of each mask stands for month n: 0x15AA holds 1, 3, 5, 7, 8, 10 and 12, 0xA50 holds 4,
  // 6, 9 and 11, and 0x4 is February. Month 0 sets bit 0, which is in no mask, and falls through
  // to 0.
  if (bit & 0x15AAu) return 31;
  if (bit & 0xA50u) return 30;
  if (bit & 0x4u) return IsLeapYear(year) ? 29 : 28;
  return 0;
}

unsigned KT_CTime::DaysInYear(unsigned year) {
  KT_XException range("Range_Error", "KT_CTime:DaysInYear", KT_kInvalidIndex);
  return IsLeapYear(year) ? 366 : 365;
}

KT_CTime KT_Max(const KT_CTime& a, const KT_CTime& b) { return a > b ? a : b; }

KT_CTime KT_Min(const KT_CTime& a, const KT_CTime& b) { return a < b ? a : b; }

std::ostream& operator<<(std::ostream& out, const KT_CTime& time) {
  struct tm f;
  if (!Local(time.ElapsedSeconds(), f)) return out;
  // asctime writes to storage shared across the C library, so the text is copied to the stream at
  // once. put ignores the stream's width and fill, so field formatting set by the caller has no
  // effect on it.
  const char* text = std::asctime(&f);
  if (!text) return out;
  // Everything but the trailing line end.
  for (const char* p = text; p[0] && p[1]; ++p) out.put(*p);
  return out;
}
