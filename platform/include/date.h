/* date: date formatting and parsing (stand-in). */
#ifndef VELO_DATE_H
#define VELO_DATE_H

#include "veloplatform_export.h"

#include <stddef.h>
#include <stdint.h>
#include <time.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Every call declared here is part of the outside interface. */
#pragma GCC visibility push(default)

/* Text forms of a time in the local zone (TZ). Each returns text owned by
 * the formatter, overwritten by its next call; "" when the time cannot be
 * converted. The forms (C locale names):
 *   long_date_time         "Monday, 14 December 2026 18:40:05"
 *   short_date_time        "14-Dec-26.18:40"
 *   short_date             "14-Dec-26"
 *   short_time             "18:40"
 *   ls_date_time           "Dec 14 18:40" within six months of now, else "Dec 14  2025"
 *   token_date_time        "14-Dec-2026.18:40:05"
 *   token_short_date_time  "14-Dec-2026.18:40"
 *   token_date             "14-Dec-2026"                                   */
VELO_PLATFORM_EXPORT const char *date_fmt_long_date_time(time_t t);
VELO_PLATFORM_EXPORT const char *date_fmt_short_date_time(time_t t);
VELO_PLATFORM_EXPORT const char *date_fmt_short_date(time_t t);
VELO_PLATFORM_EXPORT const char *date_fmt_short_time(time_t t);
VELO_PLATFORM_EXPORT const char *date_fmt_ls_date_time(time_t t);
VELO_PLATFORM_EXPORT const char *date_fmt_token_date_time(time_t t);
VELO_PLATFORM_EXPORT const char *date_fmt_token_short_date_time(time_t t);
VELO_PLATFORM_EXPORT const char *date_fmt_token_date(time_t t);
/* Parses a local time: the three token forms, "YYYY-MM-DD", "YYYY-MM-DD
 * HH:MM[:SS]", "YYYY-MM-DDTHH:MM[:SS]", the short forms "DD-Mon-YY[.HH:MM]",
 * and "now", "today", "yesterday". A date without a time of day stands for
 * its first second, or its last (23:59:59) when end_of_frame is non-zero.
 * Impossible dates (31-Feb) are refused. 0 and *t on success; 1 otherwise,
 * *t untouched. */
VELO_PLATFORM_EXPORT int date_str_to_time2(const char *text, int end_of_frame, time_t *t);

#pragma GCC visibility pop

#ifdef __cplusplus
}
#endif

#endif
