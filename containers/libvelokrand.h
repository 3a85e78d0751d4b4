// Version stamp of libvelokrand.
#pragma once

// The buffer given to *_sprintf_verid must hold at least this many bytes.
#ifndef LIBVELO_VERID_BUFSIZE
#define LIBVELO_VERID_BUFSIZE 128
#endif

extern "C" {
const char* const* libvelokrand_copyright_array(void);
int libvelokrand_sprintf_verid(char* buffer);
int libvelokrand_print_verid(void);
}
