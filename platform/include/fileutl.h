/* fileutl: file and path utilities (stand-in). */
#ifndef VELO_FILEUTL_H
#define VELO_FILEUTL_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#ifdef __cplusplus
}
#endif

#endif
