/* stg: storage areas (stand-in). Area 1 always exists. */
#ifndef VELO_STG_H
#define VELO_STG_H

#include "veloplatform_export.h"

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Every call declared here is part of the outside interface. */
#pragma GCC visibility push(default)

/* A storage area: a handle to a group of blocks freed together. 0 is no
 * area; area 1 always exists. */
typedef int stg_area_t;
#define STG_AREA_NONE 0
#define STG_AREA_DEFAULT 1

/* A block of `bytes` owned by `area`; null when the area does not exist or
 * memory runs out. */
VELO_PLATFORM_EXPORT void *stg_alloc(stg_area_t area, size_t bytes);
/* Frees one block of any area or of stg_malloc/stg_realloc; null is ignored. */
VELO_PLATFORM_EXPORT void stg_free(void *block);
/* Heap-like blocks, in no area (free with stg_free). */
VELO_PLATFORM_EXPORT void *stg_malloc(size_t bytes);
VELO_PLATFORM_EXPORT void *stg_realloc(void *block, size_t bytes);
/* A copy of text in the area; null on failure or for a null text. */
VELO_PLATFORM_EXPORT char *stg_area_strdup(stg_area_t area, const char *text);
/* A new area (size is a hint); 0 when none can be made. */
VELO_PLATFORM_EXPORT stg_area_t stg_create_area(size_t size);
/* Frees every block of *area and sets *area to 0. Area 1 is emptied, not removed. */
void stg_delete_area(stg_area_t *area);
/* Frees every block of the area (flags 1); the area stays usable. Debug
 * builds overwrite each block before freeing it. */
void stg_free_area(stg_area_t area, int flags);
VELO_PLATFORM_EXPORT void stg_delete_area(stg_area_t *area);

#pragma GCC visibility pop

#ifdef __cplusplus
}
#endif

#endif
