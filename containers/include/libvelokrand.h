// Version stamp of libvelokrand.
#pragma once

#include "velokrand_export.h"

// The buffer given to *_sprintf_verid must hold at least this many bytes.
#ifndef LIBVELO_VERID_BUFSIZE
#define LIBVELO_VERID_BUFSIZE 128
#endif

extern "C" {
VELO_KRAND_EXPORT const char* const* libvelokrand_copyright_array(void);
VELO_KRAND_EXPORT int libvelokrand_sprintf_verid(char* buffer);
VELO_KRAND_EXPORT int libvelokrand_print_verid(void);
}
