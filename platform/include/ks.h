/* ks: kernel services (stand-in). */
#ifndef VELO_KS_H
#define VELO_KS_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#ifdef __cplusplus
}
#endif

#endif
