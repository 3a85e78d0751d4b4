// Version stamp of libvelorpo.
#ifndef VELO_LIBVELORPO_H
#define VELO_LIBVELORPO_H

// The buffer given to *_sprintf_verid must hold at least this many bytes.
#ifndef LIBVELO_VERID_BUFSIZE
#define LIBVELO_VERID_BUFSIZE 128
#endif

extern "C" {
const char* const* libvelorpo_copyright_array(void);
int libvelorpo_sprintf_verid(char* buffer);
int libvelorpo_print_verid(void);
}

#endif
