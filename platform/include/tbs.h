/* tbs: base services (stand-in): internal-error log, ids, product directories. */
#ifndef VELO_TBS_H
#define VELO_TBS_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#ifdef __cplusplus
}
#endif

#endif
