/* tsthread: the fork wrapper (stand-in). */
#ifndef VELO_TSTHREAD_H
#define VELO_TSTHREAD_H

#include "veloplatform_export.h"

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Every call declared here is part of the outside interface. */
#pragma GCC visibility push(default)

/* Flushes every output stream (so buffered text is not written twice), then
 * forks: 0 in the child, the child's process id in the parent, -1 with errno
 * on failure. flags is unused. */
VELO_PLATFORM_EXPORT int tsthread_fork(int flags);

#pragma GCC visibility pop

#ifdef __cplusplus
}
#endif

#endif
