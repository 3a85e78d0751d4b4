/* ks: kernel services (stand-in). */
#ifndef VELO_KS_H
#define VELO_KS_H

#include "veloplatform_export.h"

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Every call declared here is part of the outside interface. */
#pragma GCC visibility push(default)

/* Nothing to set up in the stand-in. */
VELO_PLATFORM_EXPORT void ks_system_init(void);
/* Non-zero under the web interface: KS_WEB_GUI set, non-empty and not "0". */
VELO_PLATFORM_EXPORT int ks_web_gui(void);
/* Non-zero when a GUI is required: KS_FORCE_GUI set, non-empty and not "0".
 * The display name is not read. */
VELO_PLATFORM_EXPORT int ks_force_gui(const char *display_name);

#pragma GCC visibility pop

#ifdef __cplusplus
}
#endif

#endif
