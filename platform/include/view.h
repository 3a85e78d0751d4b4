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

#include "tbs.h"

#ifdef __cplusplus
extern "C" {
#endif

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

#ifdef __cplusplus
}
#endif

#endif
