/* strutl: multibyte string utilities (stand-in). */
#ifndef VELO_STRUTL_H
#define VELO_STRUTL_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Compares a and b in the locale's collation order ignoring case: 0 when
 * equal, negative or positive like strcoll. */
int strutl_stricoll(const char *a, const char *b);

#ifdef __cplusplus
}
#endif

#endif
