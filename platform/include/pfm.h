/* pfm: process framework (stand-in): exit, cleanup frames, raise, signals. */
#ifndef VELO_PFM_H
#define VELO_PFM_H

#include "veloplatform_export.h"

#include <stddef.h>
#include <signal.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Every call declared here is part of the outside interface. */
#pragma GCC visibility push(default)

/* Flushes standard output streams and ends the process with status. */
VELO_PLATFORM_EXPORT __attribute__((noreturn)) void pfm_exit(int status);
/* Idempotent; nothing to set up in the stand-in. */
VELO_PLATFORM_EXPORT void pfm_init(void);
/* Unwinds to the nearest handler: throws pfm_unwind carrying status (C++
 * callers only; never from a signal handler or a toolkit callback). */
VELO_PLATFORM_EXPORT __attribute__((noreturn)) void pfm_raise(int status);

/* Cleanup frames. C++ code uses scope guards; these calls remain for callers
 * written in frame style: start returns 0 and marks the frame active, rls
 * releases it. */
typedef struct pfm_cleanup_frame_t {
  int active;
  int status;
} pfm_cleanup_frame_t;
VELO_PLATFORM_EXPORT int pfm_cleanup_start(pfm_cleanup_frame_t *frame, int flags);
VELO_PLATFORM_EXPORT void pfm_cleanup_rls(pfm_cleanup_frame_t *frame);

/* Installs handler for sig (sigaction, no SA_RESTART) and returns the previous
 * one; SIG_ERR on failure. */
typedef void (*pfm_signal_handler_t)(int);
VELO_PLATFORM_EXPORT pfm_signal_handler_t pfm_signal(int sig, pfm_signal_handler_t handler);

/* Nestable inhibit counter around critical sections; pfm_enable never takes
 * it below 0. pfm_inhibit_level reads it. */
VELO_PLATFORM_EXPORT void pfm_inhibit(void);
VELO_PLATFORM_EXPORT void pfm_enable(void);
VELO_PLATFORM_EXPORT int pfm_inhibit_level(void);

#pragma GCC visibility pop

#ifdef __cplusplus
}
#endif

#ifdef __cplusplus
#include <exception>
/* What pfm_raise throws: the status of the raise. */
struct VELO_PLATFORM_EXPORT pfm_unwind : std::exception {
  explicit pfm_unwind(int s) : status(s) {}
  const char *what() const noexcept override { return "pfm_unwind"; }
  int status;
};
#endif

#endif
