/* vob: VOB services and utilities (stand-in, libvelosim). */
#ifndef VELO_VOB_H
#define VELO_VOB_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Durations are whole seconds. days_to_duration gives 0 for negative (or
 * NaN) days and saturates at 0xFFFFFFFE, so that a finite number of days
 * never yields 0xFFFFFFFF, which callers keep for "unbounded". */
float vob_utl_duration_to_days(unsigned duration);
unsigned vob_utl_days_to_duration(float days);

/* Mounted test: non-zero when the mount pathname is mounted on this host. */
int vob_utl_is_mounted_vob_pname(const char *pname);

#ifdef __cplusplus
}
#endif

#endif
