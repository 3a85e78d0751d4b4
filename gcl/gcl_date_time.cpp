// GCL_DateTime: text forms and parsing through the outside date calls.
#include "gcl_date_time.h"

#include "date.h"

// Turns text into a time through the date library, and a time into text through one shared helper
// to which each named form passes its own formatter.
GCL_DateTime::GCL_DateTime(GCL_Status& st, const GCL_String& text, TimeFrame frame) : KT_CTime() {
  time_t t = 0;
  if (date_str_to_time2(text.c_str(), frame != 0, &t) != 0)
    st.set(GCL_STATUS_FAILURE);
  else
    st.set_ok();
  // Reached after a failed parse too; t starts at 0, so a parse that stores nothing passes 0 on.
  setTime(long(t));
}

GCL_String GCL_DateTime::form(const char* (*formatter)(time_t)) const {
  // Zero counts as no time and gives an empty string without calling the formatter; a null from
  // the formatter also becomes empty.
  if (seconds_ == 0) return GCL_String();
  const char* text = formatter(time_t(seconds_));
  return GCL_String(text ? text : "");
}

GCL_String GCL_DateTime::long_date_time() const { return form(date_fmt_long_date_time); }
GCL_String GCL_DateTime::short_date_time() const { return form(date_fmt_short_date_time); }
GCL_String GCL_DateTime::short_date() const { return form(date_fmt_short_date); }
GCL_String GCL_DateTime::short_time() const { return form(date_fmt_short_time); }
GCL_String GCL_DateTime::ls_date_time() const { return form(date_fmt_ls_date_time); }
GCL_String GCL_DateTime::token_date_time() const { return form(date_fmt_token_date_time); }
GCL_String GCL_DateTime::token_short_date_time() const {
  return form(date_fmt_token_short_date_time);
}
GCL_String GCL_DateTime::token_date() const { return form(date_fmt_token_date); }
