// date_ formatters and parser: fixed text forms of local times.
#include <cstdio>
#include <cstring>
#include <ctime>

#include "date.h"

namespace {

// Formats t with strftime into the caller's static buffer.
template <size_t N>
const char* format(char (&buf)[N], time_t t, const char* fmt) {
  struct tm tm;
  if (!::localtime_r(&t, &tm) || std::strftime(buf, N, fmt, &tm) == 0) buf[0] = '\0';
  return buf;
}

struct Form {
  const char* fmt;
  bool has_time;  // false: a date alone, whose frame picks the second
};

// Two-digit years first: %Y would take "26" as the year 26.
const Form kForms[] = {
    {"%d-%b-%y.%H:%M", true},    {"%d-%b-%y", false},
    {"%d-%b-%Y.%H:%M:%S", true}, {"%d-%b-%Y.%H:%M", true},    {"%d-%b-%Y", false},
    {"%Y-%m-%d %H:%M:%S", true}, {"%Y-%m-%d %H:%M", true},    {"%Y-%m-%dT%H:%M:%S", true},
    {"%Y-%m-%dT%H:%M", true},    {"%Y-%m-%d", false},
};

// The local time of fields in tm; false when mktime moved any field (an
// impossible date or time) or cannot represent it.
bool exact_mktime(struct tm tm, time_t* out) {
  struct tm asked = tm;
  tm.tm_isdst = -1;
  tm.tm_wday = -1;  // mktime sets it only on success (-1 is also a valid time)
  time_t t = std::mktime(&tm);
  if (tm.tm_wday < 0) return false;
  if (tm.tm_year != asked.tm_year || tm.tm_mon != asked.tm_mon || tm.tm_mday != asked.tm_mday ||
      tm.tm_hour != asked.tm_hour || tm.tm_min != asked.tm_min || tm.tm_sec != asked.tm_sec)
    return false;
  *out = t;
  return true;
}

bool day_relative(const char* text, int end_of_frame, time_t* out) {
  int back;
  if (std::strcmp(text, "today") == 0)
    back = 0;
  else if (std::strcmp(text, "yesterday") == 0)
    back = 1;
  else
    return false;
  time_t now = std::time(nullptr);
  struct tm tm;
  if (!::localtime_r(&now, &tm)) return false;
  tm.tm_mday -= back;
  tm.tm_hour = end_of_frame ? 23 : 0;
  tm.tm_min = end_of_frame ? 59 : 0;
  tm.tm_sec = end_of_frame ? 59 : 0;
  tm.tm_isdst = -1;
  time_t t = std::mktime(&tm);
  if (t == time_t(-1)) return false;
  *out = t;
  return true;
}

}  // namespace

extern "C" {

const char* date_fmt_long_date_time(time_t t) {
  static char buf[64];
  return format(buf, t, "%A, %d %B %Y %H:%M:%S");
}
const char* date_fmt_short_date_time(time_t t) {
  static char buf[32];
  return format(buf, t, "%d-%b-%y.%H:%M");
}
const char* date_fmt_short_date(time_t t) {
  static char buf[32];
  return format(buf, t, "%d-%b-%y");
}
const char* date_fmt_short_time(time_t t) {
  static char buf[16];
  return format(buf, t, "%H:%M");
}
const char* date_fmt_ls_date_time(time_t t) {
  static char buf[32];
  const time_t half_year = 182 * 24 * 3600;
  time_t now = std::time(nullptr);
  bool recent = t <= now + 3600 && now - t <= half_year;
  return format(buf, t, recent ? "%b %e %H:%M" : "%b %e  %Y");
}
const char* date_fmt_token_date_time(time_t t) {
  static char buf[48];
  return format(buf, t, "%d-%b-%Y.%H:%M:%S");
}
const char* date_fmt_token_short_date_time(time_t t) {
  static char buf[48];
  return format(buf, t, "%d-%b-%Y.%H:%M");
}
const char* date_fmt_token_date(time_t t) {
  static char buf[32];
  return format(buf, t, "%d-%b-%Y");
}

int date_str_to_time2(const char* text, int end_of_frame, time_t* t) {
  if (!text || !t) return 1;
  if (std::strcmp(text, "now") == 0) {
    *t = std::time(nullptr);
    return 0;
  }
  if (day_relative(text, end_of_frame, t)) return 0;
  for (const Form& form : kForms) {
    struct tm tm;
    std::memset(&tm, 0, sizeof tm);
    const char* end = ::strptime(text, form.fmt, &tm);
    if (!end || *end != '\0') continue;
    if (!form.has_time && end_of_frame) {
      tm.tm_hour = 23;
      tm.tm_min = 59;
      tm.tm_sec = 59;
    }
    time_t value;
    if (!exact_mktime(tm, &value)) return 1;
    *t = value;
    return 0;
  }
  return 1;
}

}  // extern "C"
