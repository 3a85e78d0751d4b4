/* vob: VOB services and utilities (stand-in, libvelosim). */
#ifndef VELO_VOB_H
#define VELO_VOB_H

#include "velosim_export.h"

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Durations are whole seconds. days_to_duration gives 0 for negative (or
 * NaN) days and saturates at 0xFFFFFFFE, so that a finite number of days
 * never yields 0xFFFFFFFF, which callers keep for "unbounded". */
VELO_SIM_EXPORT float vob_utl_duration_to_days(unsigned duration);
VELO_SIM_EXPORT unsigned vob_utl_days_to_duration(float days);

#ifdef __cplusplus
}
#endif

#endif
