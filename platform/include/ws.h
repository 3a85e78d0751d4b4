/* ws: the snapshot-view client (stand-in, libvelosim).
 *
 * A snapshot view is a copy of files under its own root directory; what it
 * holds is chosen by the "load " lines of its config spec
 * (its load scopes). Handles and scope arrays are handed out and freed once.
 * Every call that can fail returns 0 for success; failures print a message
 * through imsg_print. */
#ifndef VELO_WS_H
#define VELO_WS_H

#include <stddef.h>

#include "view.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Every call declared here is part of the outside interface. */
#pragma GCC visibility push(default)

#define WS_E_NOT_SNAPSHOT 3090   /* the view is no snapshot view, or the path is in none */
#define WS_E_BAD_HANDLE 3091     /* a null handle or one already freed */
#define WS_E_BAD_ARGUMENT 3092   /* a missing argument */

typedef struct ws_handle_s *ws_handle_t;
/* What ws_get_view_by_ws_root fills besides the tag (not used by callers). */
typedef struct ws_view_record_s {
  unsigned char bytes[16];
} ws_view_record_s;

/* A handle on the snapshot view served by server. */
int ws_get_handle_by_viewh(view_server_handle *server, ws_handle_t *handle);
/* A handle on the snapshot view that holds path (flags 1). */
int ws_get_handle(const char *path, int flags, ws_handle_t *handle);
/* The view's root directory, owned by the handle. */
const char *ws_get_pname(ws_handle_t handle);
/* Frees the handle and nulls it; a null handle is nothing to free. */
int ws_free_handle(ws_handle_t *handle);
/* The view's load scopes, in the order of its config spec: an array of
 * *count texts that the caller gives back with ws_free_scopes. */
int ws_get_scopes(ws_handle_t handle, char ***scopes, int *count);
int ws_free_scopes(ws_handle_t handle, char **scopes, int count);
/* Loads the count paths of list into the view. */
int ws_load_scopes(ws_handle_t handle, const char *const *list, int count);
/* Non-zero when path lies in a snapshot view; its tag then goes into tag
 * (tag_len bytes). Zero otherwise, also when the tag does not fit. */
int ws_get_view_by_ws_root(const char *path, ws_view_record_s *record, size_t tag_len,
                           char *tag);

#pragma GCC visibility pop

#ifdef __cplusplus
}
#endif

#endif
