// Dates and periods: the eight text forms in several time zones (TZ set
// here), parsing with both frames, refused texts, times past 2038, and the
// one unbounded-duration marker surviving every round trip.
#include <gtest/gtest.h>

#include <ctime>
#include <string>

#include "gcl_date_time.h"
#include "gcl_time_period.h"
#include "support/scoped_env.h"
#include "gcl_test_string.h"

namespace {

using velo_test::ScopedEnv;

// The odd 5 seconds matter: forms without seconds lose them, so the parse cases below expect
// kMonday - 5.
const long kMonday = 1797273605;  // 2026-12-14 18:40:05 UTC
// Falls in summer time under the EST5EDT rule, where the offset is 4 hours and not 5.
const long kJuly = 1782885900;    // 2026-07-01 06:05:00 UTC
// Above 2147483647, so it fails wherever the seconds pass through a signed 32-bit value.
const long k2100 = 4102488000;    // 2100-01-01 12:00:00 UTC

// POSIX zone rules need no zone database.
const char* const kZones[] = {"UTC0", "JST-9", "EST5EDT,M3.2.0,M11.1.0"};

// Zero seconds means "no time" and not the start of 1970, so each form is empty instead of showing
// that date.
TEST(DateTimeTest, NoTimeFormatsAsEmptyInAllForms) {
  GCL_DateTime none;
  EXPECT_EQ(0, none.ElapsedSeconds());
  for (const GCL_String& s :
       {none.long_date_time(), none.short_date_time(), none.short_date(), none.short_time(),
        none.ls_date_time(), none.token_date_time(), none.token_short_date_time(),
        none.token_date()})
    EXPECT_EQ(0u, s.length());
}

TEST(DateTimeTest, FormsInSeveralZones) {
  // kMonday is 18:40 UTC. Nine hours east makes it 03:40 on the next day, so weekday and date must
  // change with the hour; five hours west stays on the 14th at 13:40.
  struct {
    const char* tz;
    long t;
    const char *long_form, *short_dt, *short_date, *short_time, *token, *token_short, *token_date;
  } cases[] = {
      {"UTC0", kMonday, "Monday, 14 December 2026 18:40:05", "14-Dec-26.18:40", "14-Dec-26",
       "18:40", "14-Dec-2026.18:40:05", "14-Dec-2026.18:40", "14-Dec-2026"},
      {"JST-9", kMonday, "Tuesday, 15 December 2026 03:40:05", "15-Dec-26.03:40", "15-Dec-26",
       "03:40", "15-Dec-2026.03:40:05", "15-Dec-2026.03:40", "15-Dec-2026"},
      {"EST5EDT,M3.2.0,M11.1.0", kMonday, "Monday, 14 December 2026 13:40:05", "14-Dec-26.13:40",
       "14-Dec-26", "13:40", "14-Dec-2026.13:40:05", "14-Dec-2026.13:40", "14-Dec-2026"},
      // Summer time in the same zone.
      {"EST5EDT,M3.2.0,M11.1.0", kJuly, "Wednesday, 01 July 2026 02:05:00", "01-Jul-26.02:05",
       "01-Jul-26", "02:05", "01-Jul-2026.02:05:00", "01-Jul-2026.02:05", "01-Jul-2026"},
      // Past 2038.
      {"UTC0", k2100, "Friday, 01 January 2100 12:00:00", "01-Jan-00.12:00", "01-Jan-00", "12:00",
       "01-Jan-2100.12:00:00", "01-Jan-2100.12:00", "01-Jan-2100"},
  };
  for (const auto& c : cases) {
    // Has to be in place before the formatting calls, which work in the zone that TZ names at that
    // moment.
    ScopedEnv tz("TZ", c.tz);
    GCL_DateTime t(c.t);
    SCOPED_TRACE(std::string(c.tz) + " " + std::to_string(c.t));
    EXPECT_EQ(c.long_form, S(t.long_date_time()));
    EXPECT_EQ(c.short_dt, S(t.short_date_time()));
    EXPECT_EQ(c.short_date, S(t.short_date()));
    EXPECT_EQ(c.short_time, S(t.short_time()));
    EXPECT_EQ(c.token, S(t.token_date_time()));
    EXPECT_EQ(c.token_short, S(t.token_short_date_time()));
    EXPECT_EQ(c.token_date, S(t.token_date()));
  }
}

TEST(DateTimeTest, LsFormShowsTheYearOnlyForOldTimes) {
  ScopedEnv tz("TZ", "UTC0");
  // The day is padded with a blank to two places, and the year takes the place of the clock time.
  EXPECT_EQ("Sep  9  2001", S(GCL_DateTime(1000000000L).ls_date_time()));
  // An hour before the present counts as recent whenever the test runs, so no fixed date can grow
  // old here.
  GCL_DateTime recent(long(std::time(nullptr)) - 3600);
  std::string ls = S(recent.ls_date_time());
  // Compares only the last five characters, the HH:MM part, because the date before it depends on
  // the day of the run. A text shorter than five makes substr throw, which fails the test.
  EXPECT_EQ(S(recent.short_time()), ls.substr(ls.size() - 5));
}

TEST(DateTimeTest, ParsesInTheLocalZone) {
  // The frame matters only for a text without a clock time: 14-Dec-2026 gives 00:00:00 at the
  // start of the frame and 86399 seconds later, 23:59:59, at its end. With 18:40 given,
  // END_OF_FRAME still yields second 0.
  struct {
    const char* text;
    GCL_DateTime::TimeFrame frame;
    long utc;  // the value in UTC0; other zones shift it by their offset
  } cases[] = {
      {"14-Dec-2026.18:40:05", GCL_DateTime::START_OF_FRAME, kMonday},
      {"14-Dec-2026.18:40", GCL_DateTime::START_OF_FRAME, kMonday - 5},
      {"14-Dec-26.18:40", GCL_DateTime::END_OF_FRAME, kMonday - 5},
      {"2026-12-14 18:40:05", GCL_DateTime::START_OF_FRAME, kMonday},
      {"2026-12-14T18:40:05", GCL_DateTime::START_OF_FRAME, kMonday},
      {"14-Dec-2026", GCL_DateTime::START_OF_FRAME, kMonday - (18 * 3600 + 40 * 60 + 5)},
      {"14-Dec-2026", GCL_DateTime::END_OF_FRAME, kMonday - (18 * 3600 + 40 * 60 + 5) + 86399},
      {"2100-01-01 12:00", GCL_DateTime::START_OF_FRAME, k2100},
  };
  // One offset per zone is enough because the texts all lie in December or January. A summer text
  // would need -4 hours in the last zone.
  const struct {
    const char* tz;
    long offset;  // local minus UTC in winter
  } zones[] = {{"UTC0", 0}, {"JST-9", 9 * 3600}, {"EST5EDT,M3.2.0,M11.1.0", -5 * 3600}};
  for (const auto& z : zones) {
    ScopedEnv tz("TZ", z.tz);
    for (const auto& c : cases) {
      GCL_Status st;
      // Starts from a failed status with a message, so the checks show that a successful parse
      // clears both.
      st.add_message(GCL_String("earlier\n"));
      st.set(1001);
      GCL_DateTime t(st, GCL_String(c.text), c.frame);
      EXPECT_EQ(0, st.value()) << c.text;
      EXPECT_EQ(0u, st.error_message().length()) << "a success drops earlier messages";
      // Local time ahead of UTC means an earlier instant: 18:40:05 in JST-9 is kMonday - 32400,
      // and in the EST5EDT zone it is kMonday + 18000.
      EXPECT_EQ(c.utc - z.offset, t.ElapsedSeconds()) << z.tz << " " << c.text;
    }
  }
}

TEST(DateTimeTest, FormattedTokensParseBack) {
  for (const char* zone : kZones) {
    ScopedEnv tz("TZ", zone);
    for (long t : {kMonday, kJuly, k2100}) {
      GCL_Status st;
      // The long token keeps the seconds and a four-digit year, so nothing is lost on the way.
      // kJuly also needs the parser to apply summer time: 02:05 in the EST5EDT zone must return to
      // 06:05 UTC.
      GCL_DateTime back(st, GCL_DateTime(t).token_date_time(), GCL_DateTime::START_OF_FRAME);
      EXPECT_EQ(0, st.value());
      EXPECT_EQ(t, back.ElapsedSeconds()) << zone;
    }
  }
}

TEST(DateTimeTest, RefusedTextGives1001AndNoTime) {
  ScopedEnv tz("TZ", "UTC0");
  // Impossible dates must be refused, not carried over as mktime would do, turning 31 February
  // into 3 March. Text left over after a valid date is refused too.
  for (const char* text : {"", "garbage", "31-Feb-2026", "14-Dec-2026.25:00", "14-Dec-2026 junk",
                           "2026-13-01"}) {
    GCL_Status st;
    GCL_DateTime t(st, GCL_String(text), GCL_DateTime::START_OF_FRAME);
    EXPECT_EQ(GCL_STATUS_FAILURE, st.value()) << text;
    EXPECT_EQ(0, t.ElapsedSeconds()) << text;
  }
}

TEST(DateTimeTest, NowAndToday) {
  ScopedEnv tz("TZ", "UTC0");
  GCL_Status st;
  // The clock is read before and after the parse, so "now" is held between two bounds and not
  // compared with one exact second.
  long before = long(std::time(nullptr));
  GCL_DateTime now(st, GCL_String("now"), GCL_DateTime::START_OF_FRAME);
  EXPECT_EQ(0, st.value());
  EXPECT_GE(now.ElapsedSeconds(), before);
  EXPECT_LE(now.ElapsedSeconds(), long(std::time(nullptr)));
  GCL_DateTime today(st, GCL_String("today"), GCL_DateTime::START_OF_FRAME);
  GCL_DateTime yesterday_end(st, GCL_String("yesterday"), GCL_DateTime::END_OF_FRAME);
  // Midnight is a multiple of 86400 only in a zone without an offset, hence UTC0 above.
  EXPECT_EQ(0, today.ElapsedSeconds() % 86400);
  EXPECT_EQ(today.ElapsedSeconds() - 1, yesterday_end.ElapsedSeconds());
}

TEST(TimePeriodTest, DefaultIsUnbounded) {
  GCL_TimePeriod p;
  EXPECT_EQ(0xFFFFFFFFu, p.duration());
  float days = 0;
  p.duration(days);
  // The marker has its own value in days, 2 to the power 32. Converting the stored 0xFFFFFFFF
  // seconds like a finite length would give about 49710 days instead.
  EXPECT_EQ(4294967296.0f, days);
  EXPECT_EQ(0, p.begin().ElapsedSeconds());
  EXPECT_EQ(0, p.end().ElapsedSeconds());
}

TEST(TimePeriodTest, UnboundedMarkerSurvivesRoundTrips) {
  // The argument's type picks the unit: a float is in days, an unsigned in seconds. Each has its
  // own marker, and one must turn into the other in both directions.
  GCL_TimePeriod from_days(GCL_DateTime(1L), GCL_DateTime(2L), 4294967296.0f);
  EXPECT_EQ(0xFFFFFFFFu, from_days.duration());
  float days = 0;
  from_days.duration(days);
  GCL_TimePeriod again;
  again.set_duration(days);
  EXPECT_EQ(0xFFFFFFFFu, again.duration());
  GCL_TimePeriod copy(again);
  copy.duration(days);
  EXPECT_EQ(4294967296.0f, days);
}

TEST(TimePeriodTest, FiniteDurations) {
  struct {
    float days;
    unsigned stored;
    float read_back;
  } cases[] = {
      {1.5f, 129600u, 1.5f},
      {0.0f, 0u, 0.0f},
      {-3.0f, 0u, 0.0f},
      // Far beyond 32 bits of seconds, yet finite: never the marker.
      {1.0e9f, 0xFFFFFFFEu, float(0xFFFFFFFEu / 86400.0)},
  };
  for (const auto& c : cases) {
    GCL_TimePeriod p(GCL_DateTime(10L), GCL_DateTime(20L), c.days);
    EXPECT_EQ(c.stored, p.duration()) << c.days;
    // No case expects -1, so a call that left the variable unwritten would show.
    float days = -1;
    p.duration(days);
    EXPECT_FLOAT_EQ(c.read_back, days) << c.days;
    EXPECT_EQ(10, p.begin().ElapsedSeconds());
    EXPECT_EQ(20, p.end().ElapsedSeconds());
  }
}

TEST(TimePeriodTest, SettersAndCopies) {
  // The values all differ, so a setter or an assignment that mixed up two fields would be noticed.
  GCL_TimePeriod p(GCL_DateTime(1L), GCL_DateTime(2L), 7u);
  p.set_begin(GCL_DateTime(5L));
  p.set_end(GCL_DateTime(6L));
  p.set_duration(9u);
  GCL_TimePeriod q;
  q = p;
  EXPECT_EQ(5, q.begin().ElapsedSeconds());
  EXPECT_EQ(6, q.end().ElapsedSeconds());
  EXPECT_EQ(9u, q.duration());
}

}  // namespace
