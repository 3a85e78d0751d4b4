/* hash: string hash tables (stand-in). */
#ifndef VELO_HASH_H
#define VELO_HASH_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#ifdef __cplusplus
}
#endif

#endif
