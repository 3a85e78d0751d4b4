// Version stamp of libvelogcl.
#ifndef VELO_LIBVELOGCL_H
#define VELO_LIBVELOGCL_H

// The buffer given to *_sprintf_verid must hold at least this many bytes.
#ifndef LIBVELO_VERID_BUFSIZE
#define LIBVELO_VERID_BUFSIZE 128
#endif

extern "C" {
const char* const* libvelogcl_copyright_array(void);
int libvelogcl_sprintf_verid(char* buffer);
int libvelogcl_print_verid(void);
}

#endif
