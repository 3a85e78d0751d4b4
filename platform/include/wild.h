/* wild: pattern matching (stand-in). */
#ifndef VELO_WILD_H
#define VELO_WILD_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#ifdef __cplusplus
}
#endif

#endif
