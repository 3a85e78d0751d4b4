/* date: date formatting and parsing (stand-in). */
#ifndef VELO_DATE_H
#define VELO_DATE_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#ifdef __cplusplus
}
#endif

#endif
