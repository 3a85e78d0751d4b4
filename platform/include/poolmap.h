/* poolmap: storage-pool map texts (stand-in, libvelosim). */
#ifndef VELO_POOLMAP_H
#define VELO_POOLMAP_H

#include "velosim_export.h"

#include <stddef.h>
#include <stdint.h>

#include "stg.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Every call declared here is part of the outside interface. */
#pragma GCC visibility push(default)

/* One pool of a parsed map: its name, a zero-ended text in the caller's area. */
typedef struct poolmap_rec_s {
  char *name;
  uint32_t length; /* bytes of name, terminator excluded */
  uint32_t index;  /* the pair's place in the text, from 0 */
} poolmap_rec_t;

/* Pool-map text:  PAIR *(";" PAIR), and the empty text for no pair.
 * PAIR is  POOL ":" POOL; a POOL is 1 to 64 characters of letters, digits,
 * "_", "." and "-". Nothing else is allowed: no blanks, no empty pair, no
 * "," (the text travels inside a comma-separated option list). A pool may
 * appear in several pairs; the order of the text is kept. */
#define POOLMAP_NAME_MAX 64

/* Codes of poolmap_crack_mapstring_and_check. */
#define POOLMAP_E_SYNTAX 3050   /* not a pool-map text */
#define POOLMAP_E_NAME 3051     /* a pool name too long */
#define POOLMAP_E_NO_AREA 3052  /* no area, or no room left in it */

/* Parses text: 0, the number of pairs in *count and two arrays of *count
 * records (sources in *names, targets in *targets), arrays and names all
 * allocated in area (freed with it; null arrays for no pair). Otherwise a
 * code, one printed error, *count 0 and null arrays. flags must be 0. */
VELO_SIM_EXPORT int poolmap_crack_mapstring_and_check(const char *text, stg_area_t area, int flags, int *count,
                                      poolmap_rec_t **names, poolmap_rec_t **targets);

#pragma GCC visibility pop

#ifdef __cplusplus
}
#endif

#endif
