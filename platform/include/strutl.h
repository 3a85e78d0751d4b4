/* strutl: multibyte string utilities (stand-in). */
#ifndef VELO_STRUTL_H
#define VELO_STRUTL_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#ifdef __cplusplus
}
#endif

#endif
