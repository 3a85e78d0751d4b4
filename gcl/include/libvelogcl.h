// Version stamp of libvelogcl.
#ifndef VELO_LIBVELOGCL_H
#define VELO_LIBVELOGCL_H

#include "velogcl_export.h"

// The buffer given to *_sprintf_verid must hold at least this many bytes.
#ifndef LIBVELO_VERID_BUFSIZE
#define LIBVELO_VERID_BUFSIZE 128
#endif

extern "C" {
VELO_GCL_EXPORT const char* const* libvelogcl_copyright_array(void);
VELO_GCL_EXPORT int libvelogcl_sprintf_verid(char* buffer);
VELO_GCL_EXPORT int libvelogcl_print_verid(void);
}

#endif
