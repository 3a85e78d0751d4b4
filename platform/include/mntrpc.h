/* mntrpc: the mount client (stand-in, libvelosim).
 *
 * A VOB is mounted on this host under its tag name, which is also its mount
 * pathname. Failures print a message through imsg_print. */
#ifndef VELO_MNTRPC_H
#define VELO_MNTRPC_H

#include "velosim_export.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Every call declared here is part of the outside interface. */
#pragma GCC visibility push(default)

#define MNTRPC_E_NO_TAG 3063      /* no VOB tag of that name in the default region */
#define MNTRPC_E_NOT_MOUNTED 3064 /* unmount of a tag that is not mounted */

/* Mounts the VOB tag of the default region named tag; mounting it again
 * succeeds. options and spare are recorded only. */
VELO_SIM_EXPORT int mntrpc_mount_tag(const char *tag, const char *options, const char *spare);
/* Unmounts it; MNTRPC_E_NOT_MOUNTED when it is not mounted. */
VELO_SIM_EXPORT int mntrpc_umount_tag(const char *tag, const char *spare);

#define MNTRPC_E_NOT_PRIVILEGED 3068 /* the password does not allow changing public tags */

/* 0 when password lets the caller change public VOB tags (flags is 1);
 * otherwise MNTRPC_E_NOT_PRIVILEGED with a message that never shows it. */
VELO_SIM_EXPORT int mntrpc_chk_tag_priv(const char *password, int flags);

#pragma GCC visibility pop

#ifdef __cplusplus
}
#endif

#endif
