/* tsthread: the fork wrapper (stand-in). */
#ifndef VELO_TSTHREAD_H
#define VELO_TSTHREAD_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#ifdef __cplusplus
}
#endif

#endif
