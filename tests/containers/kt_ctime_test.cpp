// Guards calendar time: the local-date arithmetic of Time against the C
// library in UTC and its zone-offset rule elsewhere, 64-bit steps that must
// not wrap at 32 bits, the calendar steppers as defined (a month step adds
// the current month's length), and values the C library cannot convert.
#include "kt_ctime.h"

#include <gtest/gtest.h>

#include <climits>
#include <random>
#include <sstream>

#include "support/scoped_env.h"

using velo_test::ScopedEnv;

namespace {

// The date as the stream operator prints it. The step tests compare these texts so that a failure
// reads as two dates instead of two second counts.
std::string Text(const KT_CTime& t) {
  std::ostringstream out;
  out << t;
  return out.str();
}

// Runs a test with the zone set to UTC, so local fields and Greenwich fields agree and expected
// values can be written down directly.
class KT_CTimeUtc : public testing::Test {
 protected:
  // As a member it is set before the test body runs, and so before any KT_CTime there is built.
  // The zone string carries its own offset of zero and needs no zone database.
  ScopedEnv tz_{"TZ", "UTC0"};
};

}  // namespace

// Arguments run month, day, year, hour, minute, second, then the daylight flag. Day 0 steps back
// one day from the first: 951868800 - 86400 = 951782400.
TEST_F(KT_CTimeUtc, TimeOfKnownDates) {
  const struct {
    unsigned mo, d, y, h, mi, s;
    long value;
  } rows[] = {{1, 1, 1970, 0, 0, 0, 0},
              {3, 1, 2000, 0, 0, 0, 951868800},
              {12, 31, 1999, 23, 59, 59, 946684799},
              {1, 1, 2040, 0, 0, 0, 2208988800},  // past 2038
              {3, 0, 2000, 0, 0, 0, 951782400},   // day 0: 29 February
              {1, 1, 1969, 0, 0, 0, 0},           // years up to 1970 add nothing
              {0, 1, 1970, 0, 0, 0, 0},           // month 0 counts as January
              {1, 1, 1970, 0, 0, 100000, 100000}};
  for (auto r : rows) {
    EXPECT_EQ(KT_CTime::Time(r.mo, r.d, r.y, r.h, r.mi, r.s, 0), r.value) << r.y << "-" << r.mo;
    // With the daylight flag set the clock reads an hour ahead, so the same reading lies 3600
    // seconds earlier.
    EXPECT_EQ(KT_CTime::Time(r.mo, r.d, r.y, r.h, r.mi, r.s, 1), r.value - 3600);
  }
  // Months above 12 add nothing beyond December.
  EXPECT_EQ(KT_CTime::Time(13, 1, 2001, 0, 0, 0, 0), KT_CTime::Time(12, 32, 2001, 0, 0, 0, 0));
  // Month 13 has counted all 365 days of 2001, the same as 32 December (334 + 31). Any larger
  // month must stop at that total too.
  EXPECT_EQ(KT_CTime::Time(4000000000u, 1, 2001, 0, 0, 0, 0),
            KT_CTime::Time(13, 1, 2001, 0, 0, 0, 0));
}

TEST_F(KT_CTimeUtc, TimeAgreesWithTheCLibrary) {
  // The fixed seed makes a failing date come up again on every run.
  std::mt19937 rng(7);
  for (int i = 0; i < 3000; ++i) {
    struct tm f = {};
    // Years 1970 to 2669 span more than one full 400-year leap cycle and go well past 2038.
    f.tm_year = 70 + static_cast<int>(rng() % 800);
    f.tm_mon = static_cast<int>(rng() % 12);
    // Days stop at 28 so that each date exists in every month and timegm has nothing to carry
    // over.
    f.tm_mday = 1 + static_cast<int>(rng() % 28);
    f.tm_hour = static_cast<int>(rng() % 24);
    f.tm_min = static_cast<int>(rng() % 60);
    f.tm_sec = static_cast<int>(rng() % 60);
    // timegm may rewrite the structure, but fields already in range keep their values, so reading
    // them again below is sound.
    const long expected = timegm(&f);
    // struct tm counts months from 0 and years from 1900, whereas Time takes both as written in a
    // calendar.
    EXPECT_EQ(KT_CTime::Time(f.tm_mon + 1, f.tm_mday, f.tm_year + 1900, f.tm_hour, f.tm_min,
                             f.tm_sec, 0),
              expected);
  }
}

TEST_F(KT_CTimeUtc, YearCountHoldsForHugeYears) {
  // Each year adds exactly its length, up to the largest year, in closed
  // form (a loop would run billions of times).
  for (unsigned y : {2399u, 2400u, 99999u, 1000000u, 4294967294u}) {
    EXPECT_EQ(KT_CTime::Time(1, 1, y + 1, 0, 0, 0, 0) - KT_CTime::Time(1, 1, y, 0, 0, 0, 0),
              KT_CTime::DaysInYear(y) * 86400L)
        << y;
  }
  // The result is about 1.4e17 seconds, which fits a signed 64-bit value; a wrapped one could turn
  // negative.
  EXPECT_GT(KT_CTime::Time(1, 1, 4294967295u, 0, 0, 0, 0), 0);
}

// The offset is the local time of day at 12:00 UTC on 1 January 1970, minus twelve hours, with the
// date ignored. At +12 the local clock shows 00:00 of the next day, giving 0 - 43200 = -43200
// instead of +43200; at +13 it shows 01:00, giving -39600.
TEST(KT_CTime, TimeFromGMTSamplesNoonOfTheFirstDay) {
  const struct {
    // POSIX zone strings count hours west as positive, so "<+01>-1" lies one hour east of
    // Greenwich.
    const char* tz;
    long offset;
  } rows[] = {{"UTC0", 0},
              {"<+01>-1", 3600},
              {"<-05>5", -18000},
              {"<+0530>-5:30", 19800},
              {"<+12>-12", -43200},  // crosses midnight at 12:00 UTC
              {"<+13>-13", -39600},
              {"Europe/London", 3600},  // British Standard Time in 1970
              {"Pacific/Auckland", -43200}};
  for (auto r : rows) {
    ScopedEnv tz("TZ", r.tz);
    EXPECT_EQ(KT_CTime::TimeFromGMT(), r.offset) << r.tz;
  }
  // Time and the field readers must apply the zone in opposite directions: 01:00 local becomes
  // second 0, and second 0 reads back as hour 1.
  ScopedEnv tz("TZ", "<+01>-1");
  EXPECT_EQ(KT_CTime::Time(1, 1, 1970, 1, 0, 0, 0), 0);
  EXPECT_EQ(KT_CTime(0).Hour(), 1u);
}

TEST(KT_CTime, CalendarHelpers) {
  const struct {
    unsigned year;
    int leap;
  } leaps[] = {{1900, 0}, {2000, 1}, {2004, 1}, {2100, 0}, {2001, 0}, {0, 1}};
  for (auto r : leaps) {
    EXPECT_EQ(KT_CTime::IsLeapYear(r.year), r.leap) << r.year;
    EXPECT_EQ(KT_CTime::DaysInYear(r.year), r.leap ? 366u : 365u) << r.year;
  }
  // Indexed by month number, so entries 0, 13 and 14 are the invalid months, which have no days.
  const unsigned days2001[] = {0, 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31, 0, 0};
  for (unsigned m = 0; m < 15; ++m) EXPECT_EQ(KT_CTime::DaysInMonth(m, 2001), days2001[m]) << m;
  EXPECT_EQ(KT_CTime::DaysInMonth(2, 1900), 28u);
  EXPECT_EQ(KT_CTime::DaysInMonth(2, 2000), 29u);
  EXPECT_EQ(KT_CTime::DaysInMonth(32, 2000), 0u);
  EXPECT_EQ(KT_CTime::DaysInMonth(UINT_MAX, 2000), 0u);
}

TEST_F(KT_CTimeUtc, LocalFields) {
  const KT_CTime t(2, 29, 2000, 13, 45, 30, 0);
  EXPECT_EQ(t.Second(), 30u);
  EXPECT_EQ(t.Minute(), 45u);
  EXPECT_EQ(t.Hour(), 13u);
  EXPECT_EQ(t.Day(), 29u);
  EXPECT_EQ(t.Month(), 2u);
  // MonthName counts from 0 while Month counts from 1, so February is 1 here and 2 above.
  EXPECT_EQ(t.MonthName(), 1u);
  EXPECT_EQ(t.Year(), 2000);
  // Counted from 0: 31 days of January plus 28 earlier days of February.
  EXPECT_EQ(t.YearDay(), 59u);
  EXPECT_EQ(t.DayName(), 2u);  // Tuesday
  EXPECT_EQ(t.IsDaylightSavings(), 0);
  EXPECT_EQ(t.Quarter(), 1u);
  EXPECT_EQ(t.DaySecond(), 13u * 3600 + 45 * 60 + 30);
  EXPECT_EQ(KT_CTime(12, 31, 2000, 0, 0, 0, 0).Quarter(), 4u);
  // The second half of the day begins exactly at 12:00:00; one second earlier is still 0.
  EXPECT_EQ(KT_CTime(1, 1, 2000, 11, 59, 59, 0).Meridiem(), 0);
  EXPECT_EQ(KT_CTime(1, 1, 2000, 12, 0, 0, 0).Meridiem(), 1);
  ASSERT_NE(t.LocalTime(), nullptr);
  EXPECT_EQ(t.LocalTime()->tm_mday, 29);
  ASSERT_NE(t.GreenwichMeanTime(), nullptr);
  EXPECT_EQ(t.GreenwichMeanTime()->tm_hour, 13);
}

// A named zone needs the system's zone data, since the C library treats a name it cannot find as
// UTC and the summer flag would then be 0.
TEST(KT_CTime, DaylightSavingFlagFollowsTheZone) {
  ScopedEnv tz("TZ", "Europe/London");
  EXPECT_EQ(KT_CTime(1000000000L).IsDaylightSavings(), 1);  // September 2001
  EXPECT_EQ(KT_CTime(980000000L).IsDaylightSavings(), 0);   // January 2001
}

TEST_F(KT_CTimeUtc, OutputIsAsctimeWithoutLineEnd) {
  EXPECT_EQ(Text(KT_CTime(2, 29, 2000, 13, 45, 30, 0)), "Tue Feb 29 13:45:30 2000");
  EXPECT_EQ(Text(KT_CTime(1, 5, 1970, 0, 0, 0, 0)), "Mon Jan  5 00:00:00 1970");
  // With a five-digit year the text, line end and terminator take 27 bytes, one more than the 26
  // that asctime_r asks its caller for.
  EXPECT_EQ(Text(KT_CTime(1, 1, 10000, 0, 0, 0, 0)), "Sat Jan  1 00:00:00 10000");
}

TEST_F(KT_CTimeUtc, UnconvertibleValuesGiveDefinedAnswers) {
  // The year of either extreme does not fit the int in struct tm, so the C library returns no
  // fields for it.
  for (long v : {LONG_MAX, LONG_MIN}) {
    KT_CTime t(v);
    EXPECT_EQ(t.Year(), 0);
    EXPECT_EQ(t.Month(), 0u);
    EXPECT_EQ(t.Day(), 0u);
    EXPECT_EQ(t.Meridiem(), 0);
    EXPECT_EQ(t.LocalTime(), nullptr);
    EXPECT_EQ(t.GreenwichMeanTime(), nullptr);
    EXPECT_EQ(Text(t), "");
    // These steps need the current month or year, which is unknown here, so they leave the value
    // alone. Adding to LONG_MAX or subtracting from LONG_MIN would also overflow.
    t.NextMonth(5);
    t.PreviousMonth(5);
    t.NextYear(5);
    t.PreviousYear(5);
    EXPECT_EQ(t.ElapsedSeconds(), v);
  }
}

TEST(KT_CTime, FixedStepsAreSigned64Bit) {
  KT_CTime t(0L);
  t.NextSecond(UINT_MAX);
  EXPECT_EQ(t.ElapsedSeconds(), 4294967295L);
  t.setTime(0L);
  t.NextDay(UINT_MAX);
  EXPECT_EQ(t.ElapsedSeconds(), 4294967295L * 86400);
  t.setTime(0L);
  t.PreviousWeek(100000);
  // 100000 * 604800 exceeds 32 bits and the result is negative, so the unsigned count has to be
  // widened before it is multiplied and subtracted.
  EXPECT_EQ(t.ElapsedSeconds(), -60480000000L);
  t.setTime(10L);
  t.PreviousSecond(20);
  t.NextMinute(2);
  t.PreviousMinute(1);
  t.NextHour(3);
  t.PreviousHour(1);
  t.NextDay(1);
  t.PreviousDay(2);
  t.NextWeek(2);
  // The terms follow the calls: 10 - 20 seconds, +2 - 1 minutes, +3 - 1 hours, +1 - 2 days, +2
  // weeks.
  EXPECT_EQ(t.ElapsedSeconds(), -10L + 60 + 7200 - 86400 + 2 * 604800);
}

// Stepping forward adds the length of the current month or year, stepping back subtracts that of
// the previous one. 31 January plus 31 days is 3 March 2001; 1 March 2000 plus 366 is 2 March
// 2001; 1 March 2001 minus 366 is 29 February 2000.
TEST_F(KT_CTimeUtc, MonthAndYearStepsAddCalendarLengths) {
  const struct {
    const char* what;
    KT_CTime from;
    // A member pointer lets one table drive all four steppers.
    void (KT_CTime::*step)(unsigned);
    unsigned n;
    KT_CTime to;
  } rows[] = {
      {"31 Jan + month", KT_CTime(1, 31, 2001, 0, 0, 0, 0), &KT_CTime::NextMonth, 1,
       KT_CTime(3, 3, 2001, 0, 0, 0, 0)},
      {"15 Mar - month", KT_CTime(3, 15, 2001, 0, 0, 0, 0), &KT_CTime::PreviousMonth, 1,
       KT_CTime(2, 15, 2001, 0, 0, 0, 0)},
      {"15 Jan - month", KT_CTime(1, 15, 2001, 0, 0, 0, 0), &KT_CTime::PreviousMonth, 1,
       KT_CTime(12, 15, 2000, 0, 0, 0, 0)},
      {"15 Jan + 13 months", KT_CTime(1, 15, 2001, 0, 0, 0, 0), &KT_CTime::NextMonth, 13,
       KT_CTime(2, 15, 2002, 0, 0, 0, 0)},
      {"1 Mar 2000 + year", KT_CTime(3, 1, 2000, 0, 0, 0, 0), &KT_CTime::NextYear, 1,
       KT_CTime(3, 2, 2001, 0, 0, 0, 0)},
      {"1 Mar 2003 + year", KT_CTime(3, 1, 2003, 0, 0, 0, 0), &KT_CTime::NextYear, 1,
       KT_CTime(2, 29, 2004, 0, 0, 0, 0)},
      {"1 Mar 2001 - year", KT_CTime(3, 1, 2001, 0, 0, 0, 0), &KT_CTime::PreviousYear, 1,
       KT_CTime(2, 29, 2000, 0, 0, 0, 0)},
      {"1 Jan 2001 - 4 years", KT_CTime(1, 1, 2001, 0, 0, 0, 0), &KT_CTime::PreviousYear, 4,
       KT_CTime(1, 1, 1997, 0, 0, 0, 0)},
  };
  for (auto r : rows) {
    KT_CTime t = r.from;
    (t.*r.step)(r.n);
    EXPECT_EQ(Text(t), Text(r.to)) << r.what;
  }
}

TEST(KT_CTime, ComparisonsAndMinMax) {
  const KT_CTime a(-5L), b(7L), b2(7L);
  EXPECT_EQ(a < b, 1);
  EXPECT_EQ(a <= b, 1);
  EXPECT_EQ(b > a, 1);
  EXPECT_EQ(b >= b2, 1);
  EXPECT_EQ(b == b2, 1);
  EXPECT_EQ(a != b, 1);
  EXPECT_EQ(a > b, 0);
  // Both ends belong to the range, as b equals the upper bound.
  EXPECT_EQ(b.IsBetween(a, b2), 1);
  EXPECT_EQ(a.IsBetween(a, a), 1);
  EXPECT_EQ(a.IsBetween(b, b2), 0);
  EXPECT_EQ(KT_Max(a, b).ElapsedSeconds(), 7);
  EXPECT_EQ(KT_Min(a, b).ElapsedSeconds(), -5);
}

// The members a derived date class relies on: its own view of the value.
TEST(KT_CTime, DerivedClassReadsTheValue) {
  struct Derived : KT_CTime {
    using KT_CTime::KT_CTime;
    // Compiles only while seconds_ stays accessible to derived classes.
    long Raw() const { return seconds_; }
  };
  const long before = std::time(nullptr);
  Derived now;
  // The default constructor takes the current time, so its value must lie between the two clock
  // readings.
  EXPECT_GE(now.Raw(), before);
  EXPECT_LE(now.Raw(), std::time(nullptr));
  Derived d(42L);
  d = Derived(43L);
  EXPECT_EQ(d.Raw(), 43);
  d.setTime(-44L);
  EXPECT_EQ(d.Raw(), -44);
  // The object is just its one long; a virtual function or another member would make it larger.
  EXPECT_EQ(sizeof(KT_CTime), sizeof(long));
}

TEST(KT_CTime, TimeOfDayConstructorsUseToday) {
  // A fixed offset without summer time keeps the daylight flag of 0 right on any day of the year.
  ScopedEnv tz("TZ", "<+03>-3");
  for (int attempt = 0; attempt < 3; ++attempt) {
    const time_t now = std::time(nullptr);
    struct tm today;
    localtime_r(&now, &today);
    const long expected = KT_CTime::Time(today.tm_mon + 1, today.tm_mday, today.tm_year + 1900,
                                         6, 7, 8, 0);
    KT_CTime built(6, 7, 8, 0);
    KT_CTime set(0L);
    set.setTime(6, 7, 8, 0);
    const time_t after = std::time(nullptr);
    struct tm check;
    localtime_r(&after, &check);
    // Both objects were built between the two clock readings. If the day differs, they may belong
    // to either date, so the attempt is dropped and repeated.
    if (check.tm_mday != today.tm_mday) continue;  // the date changed meanwhile
    EXPECT_EQ(built.ElapsedSeconds(), expected);
    EXPECT_EQ(set.ElapsedSeconds(), expected);
    EXPECT_EQ(built.Hour(), 6u);
    EXPECT_EQ(built.Day(), static_cast<unsigned>(today.tm_mday));
    // One attempt within a single day is enough; the failure below is reached only if all three
    // saw the date change.
    return;
  }
  FAIL() << "the date kept changing";
}
