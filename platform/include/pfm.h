/* pfm: process framework (stand-in): exit, cleanup frames, raise, signals. */
#ifndef VELO_PFM_H
#define VELO_PFM_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#ifdef __cplusplus
}
#endif

#endif
