/* sysutl: user, group, host and home-directory lookups (stand-in). */
#ifndef VELO_SYSUTL_H
#define VELO_SYSUTL_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#ifdef __cplusplus
}
#endif

#endif
