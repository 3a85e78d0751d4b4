// The start step of Coop: pieces its tests reach directly (not installed).
#pragma once

#include <X11/Xlib.h>

#include <string>

#include "coop.h"

// The start script for the registered command, whose first command removes
// the script file at path.
std::string CoopStartScript(const char *command, const char *path);

// Runs the event loop until a member of app_class is listed first under the
// class property atom on root (0), or the started child ends or the abort
// popup is cancelled (4).
CoopStatus CoopWaitFor(Window root, Atom atom, const char *app_class);

// SIGCHLD handler of the wait: reaps ended children and wakes the wait when
// the started one is among them.
void sigCldHandler(int signal);
