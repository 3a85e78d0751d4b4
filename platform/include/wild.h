/* wild: pattern matching (stand-in). */
#ifndef VELO_WILD_H
#define VELO_WILD_H

#include "veloplatform_export.h"

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Every call declared here is part of the outside interface. */
#pragma GCC visibility push(default)

/* Expands the file-name pattern `text` (with "~" expansion) relative to
 * `directory` (null or "." for the working directory). The matching names,
 * or the text itself when nothing matches, are joined by single spaces into
 * *result, a block to release with stg_free. 0 on success; -1 (and *result
 * null) when the expansion fails. */
VELO_PLATFORM_EXPORT int wild_glob(const char *text, const char *directory, char **result);

#pragma GCC visibility pop

#ifdef __cplusplus
}
#endif

#endif
