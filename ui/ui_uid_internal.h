// Inside libveloui: the path builder of the UID files, apart from the
// cached environment so that tests can drive it.
#pragma once

#include <stddef.h>

// Writes the path of `file` for the UI_DEVIL value `devil` (null: the
// product's UID directory; "INSTALL": the architecture's install tree; else
// that directory) into buffer (size bytes). False when it does not fit.
bool ui_uid_path(char *buffer, size_t size, const char *devil, const char *file);
