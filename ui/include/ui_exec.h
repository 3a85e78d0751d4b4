/* Starting other programs from the X tools: the user's editor on a list of
 * files, and the child side of a launch (one command line made into an
 * argument vector that replaces the process). */
#ifndef VELO_UI_EXEC_H
#define VELO_UI_EXEC_H

#include "veloui_export.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Turns a command line into the line to run (a new text, or null when none
 * can be made). */
typedef char *(*UiExecCallback)(const char *line);

/* Opens the editor on the files named in `files` (separated by blanks). The
 * editor is WINEDITOR (one that makes its own window) or else EDITOR (run in
 * a terminal emulator), as set at the first call. The editor setting is a
 * shell command of the user's; file names reach it as separate arguments.
 * The editor process is detached: no child is left to reap.
 * 0 when it was started, 1 when no editor is set, -1 on failure. */
VELO_UI_EXPORT int uiEditFiles(const char *files);

/* Runs `command` ("/bin/sh " before it when shell is set, then passed
 * through callback when given) in place of this process. The line is split
 * into words at single spaces; double quotes group, a backslash takes the
 * next character literally. The first word must be a path. Never returns:
 * on failure prints the error and exits with status 255. */
VELO_UI_EXPORT __attribute__((noreturn)) void uiExec(const char *command, int shell,
                                                     UiExecCallback callback);

/* Copies the count words of argv into a new vector (malloc'd, as is each
 * word; null entry at the end) with the first word made a path: a relative
 * path is put under the working directory, a bare name is searched for in
 * PATH and stays unchanged when not found. *count_out is count. */
VELO_UI_EXPORT void uiExecMakeNewArgv(int count, char **argv, int *count_out, char ***argv_out);

#ifdef __cplusplus
}
#endif

#endif
