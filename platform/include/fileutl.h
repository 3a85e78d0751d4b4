/* fileutl: file and path utilities (stand-in). */
#ifndef VELO_FILEUTL_H
#define VELO_FILEUTL_H

#include "veloplatform_export.h"

#include <stddef.h>
#include <stdint.h>
#include <stdio.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Every call declared here is part of the outside interface. */
#pragma GCC visibility push(default)
/* The current working directory into buffer (size bytes); -1 on failure. */
VELO_PLATFORM_EXPORT int fileutl_getcwd(char *buffer, size_t size);

/* Path splitting and location. Each answers 0 on success, 1 for a null or
 * empty path (or, for fileutl_path_locate, one fileutl_abspn refuses), 2
 * when a result does not fit its buffer (size bytes with the NUL); buffers
 * are written only on success. */
/* Splits path into its directory and its leaf, trailing separators ignored:
 * "/a/b" -> "/a", "b"; "b" -> ".", "b"; "/b" -> "/", "b"; "/" -> "/", "". */
VELO_PLATFORM_EXPORT int fileutl_strip_leaf(const char *path, size_t dir_size, char *dir,
                                            size_t leaf_size, char *leaf);
/* Where path lives: the host's name, the absolute path on that host (as
 * fileutl_abspn gives it), and the path as other hosts reach it. Every path
 * here is local, so the last two are the same. */
VELO_PLATFORM_EXPORT int fileutl_path_locate(const char *path, char *host, size_t host_size,
                                             char *local, size_t local_size, char *global,
                                             size_t global_size);

/* What fileutl_stat reports of a file. */
typedef struct fileutl_stat_t {
  unsigned int mode;       /* type and permission bits (st_mode) */
  unsigned long nlink;     /* link count */
  unsigned int uid;        /* owner */
  long long size;          /* bytes */
  long long mtime;         /* last modification, seconds since the epoch */
} fileutl_stat_t;
/* Examines path, following symbolic links when follow is non-zero (else the
 * link itself). 0 on success, -1 with errno on failure. */
VELO_PLATFORM_EXPORT int fileutl_stat(const char *path, int follow, fileutl_stat_t *record);
/* Removes the file path (a link itself, never its target); with
 * FILEUTL_RM_EMPTY_DIR in flags also an empty directory (never recursive).
 * 0 on success or when nothing was there, -1 with errno otherwise. */
#define FILEUTL_RM_EMPTY_DIR 0x10
VELO_PLATFORM_EXPORT int fileutl_rm(const char *path, int flags);
/* Renames from to to, replacing to. 0 on success, 1 on failure. */
int fileutl_rename(const char *from, const char *to);
/* Renames from to to only when nothing is at to. 0 on success, 1 on
 * failure (errno EEXIST when something is there). */
int fileutl_rename_noreplace(const char *from, const char *to);
VELO_PLATFORM_EXPORT int fileutl_rename(const char *from, const char *to);
/* A hold on the entry at path itself (a final link is not followed), so
 * that fileutl_held_at can tell whether path still names that entry: while
 * held, the entry keeps its identity even when removed. Null with errno when
 * nothing can be held there. Release it with fileutl_release. */
typedef struct fileutl_hold_t fileutl_hold_t;
fileutl_hold_t *fileutl_hold(const char *path);
/* 1 when path itself names the held entry; 0 when it names another entry or
 * nothing, or when it cannot be examined. */
int fileutl_held_at(const fileutl_hold_t *hold, const char *path);
void fileutl_release(fileutl_hold_t *hold);
/* Moves path aside to path + suffix, or path + suffix + ".N" for the first
 * N from 1 that is free, never replacing anything; the new name goes to
 * buffer (size bytes). 0, or tbs_errno2status of the failure. */
int fileutl_rename_unique(const char *path, const char *suffix, size_t size, char *buffer);
/* Fresh temporary files: <dir>/<prefix>XXXXXX.<ext> made exclusively with
 * mode 0600 (mkstemp), its name left in buffer (size bytes), returned open
 * for reading and writing; null with errno on failure (ENAMETOOLONG when
 * the name does not fit). dir 0: the process's private temporary directory
 * (fileutl_tmpdir), so that no other user can put anything in its place.
 * The binary form opens in binary mode, the other in text mode (the same
 * bytes on this system). */
VELO_PLATFORM_EXPORT FILE *fileutl_tmpfile_ext_binary(const char *dir, const char *prefix,
                                                      const char *ext, char *buffer, size_t size);
FILE *fileutl_tmpfile_ext(const char *dir, const char *prefix, const char *ext, char *buffer,
                          size_t size);
/* The process's private temporary directory (mode 0700, made with mkdtemp
 * below the temporary-file base: a setting of the stand-in, else TMPDIR,
 * else /tmp), made again when the base changes or the directory is gone.
 * Null with errno when it cannot be made. */
const char *fileutl_tmpdir(void);

/* Index of the first of count scopes that covers path, or -1. A scope covers
 * a path equal to it or below it, compared by components ("a//b/." is
 * "a/b"); an absolute scope covers only absolute paths and a relative one
 * only relative paths. Null scopes and a null path cover nothing. */
int fileutl_pname_scoped_by_list(char *const *scopes, int count, const char *path);

/* Non-zero when path names an existing file of any type (links
 * followed), 0 otherwise. flags is unused. */
VELO_PLATFORM_EXPORT int fileutl_exists(const char *path, int flags);

/* The absolute path of path, links and "." and ".." resolved (realpath),
 * into buffer (size bytes). -1 when the path does not exist or its absolute
 * form does not fit. */
VELO_PLATFORM_EXPORT int fileutl_abspn(const char *path, char *buffer, size_t size);
/* A terminal emulator that can run a command. The texts are the stand-in's
 * own and live for the process; a format or option is null when the terminal
 * has none. */
typedef struct fileutl_terminal_t {
  const char *path;            /* program to execute */
  const char *name;            /* its name (argv[0], window title) */
  const char *geometry_option; /* option introducing a geometry text */
  const char *geometry_format; /* from width, height, x and y */
  const char *position_format; /* from x and y */
  const char *size_format;     /* from width and height */
  const char *title_option;    /* option introducing the window title */
  const char *execute_option;  /* option after which the command follows */
  int one_argument;            /* the command is passed as one argument */
} fileutl_terminal_t;
/* Finds a terminal emulator in PATH and describes it. flags is unused.
 * 0 on success, non-zero when none is found. */
VELO_PLATFORM_EXPORT int fileutl_find_terminal(int flags, fileutl_terminal_t *description);
/* Directory reading. A handle from fileutl_opendir (null with errno when the
 * directory cannot be opened); fileutl_readdir_r fills *entry with the next
 * entry and points *result at it, or sets *result to null at the end; it
 * returns 0, or an error number. flags is unused. */
typedef struct fileutl_dir_t fileutl_dir_t;
typedef struct fileutl_dirent_t {
  char name[256];          /* the entry's name */
} fileutl_dirent_t;
VELO_PLATFORM_EXPORT fileutl_dir_t *fileutl_opendir(const char *path);
VELO_PLATFORM_EXPORT int fileutl_readdir_r(fileutl_dir_t *dir, int flags, fileutl_dirent_t *entry,
                                           fileutl_dirent_t **result);
VELO_PLATFORM_EXPORT void fileutl_closedir(fileutl_dir_t *dir);

/* Pattern lookup along a colon-separated path. Looks in the path's elements
 * from index start on and answers 0 with a null-terminated array of the
 * matching paths ("<element>/<name>") of the first element looked at, names
 * sorted byte-wise, dotfiles left out, and *last set to that element's
 * index; 2 when no element remains; -1 with errno on failure, also when
 * an element's directory cannot be listed (EACCES, EMFILE, EIO). A missing
 * or empty element, or one through a file, gives an empty array. flags,
 * mode and unused are ignored. Free the array with
 * fileutl_resolve_pattern_free. */
VELO_PLATFORM_EXPORT int fileutl_resolve_pattern_index(const char *path, const char *pattern, int start, int flags,
                                  int mode, int unused, char ***names, int *last);
VELO_PLATFORM_EXPORT void fileutl_resolve_pattern_free(char **names);
/* The whole file path in memory, ending in a NUL (a NUL inside the file is
 * kept); null with errno on failure (a directory: EISDIR). The other
 * arguments are unused. Release the text with fileutl_unlocate. */
VELO_PLATFORM_EXPORT char *fileutl_locate_pname(const char *path, int flags, int mode, void *reserved1,
                           void *reserved2);
VELO_PLATFORM_EXPORT void fileutl_unlocate(char *text);

#pragma GCC visibility pop

#ifdef __cplusplus
}
#endif

#endif
