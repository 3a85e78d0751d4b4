// GCL_DateTime: a calendar time in seconds since 1970, with the outside
// date formatter's text forms and parser. 0 stands for no time.
#ifndef VELO_GCL_DATE_TIME_H
#define VELO_GCL_DATE_TIME_H

#include "velogcl_export.h"

#include "gcl_status.h"
#include "gcl_string.h"
#include "kt_ctime.h"

class VELO_GCL_EXPORT GCL_DateTime : public KT_CTime {
 public:
  // Which second a text naming only a day stands for.
  enum TimeFrame { START_OF_FRAME = 0, END_OF_FRAME = 1 };

  GCL_DateTime() : KT_CTime(0L) {}
  GCL_DateTime(long t) : KT_CTime(t) {}
  GCL_DateTime(const GCL_DateTime& other) : KT_CTime(other) {}
  // Parses text in the local zone: status 0 (earlier messages dropped) and
  // the time, or 1001 and time 0.
  GCL_DateTime(GCL_Status& st, const GCL_String& text, TimeFrame frame);

  GCL_DateTime& operator=(const GCL_DateTime& other) {
    KT_CTime::operator=(other);
    return *this;
  }

  // Each is "" for time 0.
  GCL_String long_date_time() const;
  GCL_String short_date_time() const;
  GCL_String short_date() const;
  GCL_String short_time() const;
  GCL_String ls_date_time() const;
  GCL_String token_date_time() const;
  GCL_String token_short_date_time() const;
  GCL_String token_date() const;

 private:
  GCL_String form(const char* (*formatter)(time_t)) const;
};

#endif
