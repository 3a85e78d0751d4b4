/* view: the view client (stand-in, libvelosim).
 *
 * A view is reached through the directory <view root>/<tag> (tbs_view_root)
 * or, for a snapshot view, through its snapshot root. The process may have a
 * set view; its working directory may lie inside a view. Every call returns
 * an int, 0 for success; failures other than VIEW_NO_VIEW print a message
 * through imsg_print. Buffers come with their size: a text that does not
 * fit answers tbs_errno2status(ENAMETOOLONG) and leaves "" behind. */
#ifndef VELO_VIEW_H
#define VELO_VIEW_H

#include "velosim_export.h"

#include <stddef.h>
#include <stdint.h>

#include "tbs.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Every call declared here is part of the outside interface. */
#pragma GCC visibility push(default)

/* Codes. */
#define VIEW_NO_VIEW 1003          /* no view is set, or the place is in no view */
#define VIEW_E_UNKNOWN_TAG 3080    /* no view of that tag */
#define VIEW_E_BAD_ARGUMENT 3081   /* a missing argument, or a tag that is no single name */

/* Whether the tag names a snapshot view: *answer 1 for a snapshot view, 0
 * for a dynamic one (a view may be configured to answer otherwise). */
VELO_SIM_EXPORT int view_ws_is_ws_tag(const char *tag, int *answer);

/* The set view (current_view_info) or the view that holds the working
 * directory (cdview_view_info, from getcwd()): its tag into tag (tag_len
 * bytes). Every further out argument may be null: the view's uuid, the
 * directory it is reached through (root, root_len bytes), whether it is a
 * snapshot view, the host that stores it (host, host_len bytes). flags is
 * 0. VIEW_NO_VIEW when there is no such view; nothing is printed then. */
VELO_SIM_EXPORT int view_current_view_info(char *tag, size_t tag_len, tbs_uuid_s *uuid, char *root,
                           size_t root_len, int *is_snapshot, char *host, size_t host_len,
                           int flags);
VELO_SIM_EXPORT int view_cdview_view_info(char *tag, size_t tag_len, tbs_uuid_s *uuid, char *root,
                          size_t root_len, int *is_snapshot, char *host, size_t host_len,
                          int flags);

/* Registers the view of that tag on this host and starts it (flags 1):
 * the directory <view root>/<tag> is made. The tag must be one path
 * component. */
VELO_SIM_EXPORT int view_register_view_tag(const char *tag, int flags);
/* The view of that tag becomes the set view and the process changes into
 * the directory it is reached through. On failure neither changes. */
VELO_SIM_EXPORT int view_set_current_view_chdir(const char *tag);

/* View servers. A server handle reaches the server of one view; each
 * handle handed out is freed once with view_free_handle. Codes as above,
 * and: */
#define VIEW_E_BAD_HANDLE 3082     /* a null handle or one already freed */
#define VIEW_E_SPEC_FILE 3083      /* the config spec file cannot be read or written */
typedef struct view_server_handle view_server_handle;
/* A new handle on the server of the view of that tag (flags: 1 start it
 * when needed, 0 only reach it). *server stays null on failure. */
int view_get_handle_by_tag(const char *tag, int flags, view_server_handle **server);
/* A second handle on the same server; *out stays null on failure. */
int view_dup_handle(view_server_handle *server, view_server_handle **out);
int view_free_handle(view_server_handle *server);
/* Unregisters the view of that tag on this host (flags 1) and removes its
 * directory below the view root; non-zero when it is not registered. */
int view_mfs_unregister_tag(const char *tag, int flags);
/* Stops the server; the handle stays the caller's to free. */
int view_server_exit(view_server_handle *server);
/* Writes the config spec, unchanged, into the existing file
 * path (flags 0), never through a symbolic link. */
int view_get_config_spec(view_server_handle *server, const char *path, int flags);
/* Replaces the config spec by the contents of path. */
int view_set_spec(view_server_handle *server, const char *path);
/* Makes the view drop what it cached of its config spec (flags 1);
 * *word is filled with 0. VIEW_E_NOT_SUPPORTED when the view keeps no
 * such cache. */
#define VIEW_E_NOT_SUPPORTED 1052
int view_inval_view(const char *tag, int flags, int *word);
/* The freeze state, as the server keeps it. */
int view_frz_get_freeze_state(view_server_handle *server, int *state);
/* View properties by number; a property never set reads 0. */
#define VIEW_PROP_WS_PTIME 3         /* a snapshot view preserves the versions' times */
#define VIEW_PROP_NONSHAREABLE_DOS 4 /* the view builds non-shareable derived objects */
int view_getprop(view_server_handle *server, int property, int *value);
int view_setprop(view_server_handle *server, int property, int value);
/* *value 1 for a snapshot view, else 0. */
int view_ws_is_ws_view(view_server_handle *server, int *value);

/* The extended status of a path: its file status and its meta-type
 * (VOB_MTYPE_VIEW_PRIVATE_FILE, _DIRECTORY or _LINK; an object of a VOB
 * mounted in the view answers the object's meta-type). */
typedef struct view_xstat_s {
  tbs_fstat_db_s st;
  int32_t mtype;
  int32_t spare;
} view_xstat_s;
/* lstat of a path below a view's directory: *xstat, the holding view's
 * uuid into *view; spare, word and uuid2 are zeroed when given. flags 1.
 * VIEW_NO_VIEW for a path in no view. */
int view_get_xstat(const char *path, int flags, view_xstat_s *xstat, tbs_oid_s *spare,
                   tbs_uuid_s *view, int32_t *word, tbs_uuid_s *uuid2);
/* The same status through the credential-mapping road; the last four
 * arguments are unused (null). */
int view_lget_xstat_credmap(const char *path, int flags, view_xstat_s *xstat, void *a, void *b,
                            void *c, void *d);

#pragma GCC visibility pop

#ifdef __cplusplus
}
#endif

#endif
