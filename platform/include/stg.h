/* stg: storage areas (stand-in). Area 1 always exists. */
#ifndef VELO_STG_H
#define VELO_STG_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#ifdef __cplusplus
}
#endif

#endif
