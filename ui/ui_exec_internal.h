/* Inner pieces of the launch functions, for their tests. */
#ifndef VELO_UI_EXEC_INTERNAL_H
#define VELO_UI_EXEC_INTERNAL_H

#include <string>
#include <vector>

#include "fileutl.h"

/* The words of a launch command line, as uiExec splits it. */
std::vector<std::string> uiExecSplitLine(const std::string &line);

/* The blank-separated names of a file list (empty names dropped). */
std::vector<std::string> uiEditSplitFiles(const std::string &files);

/* The argument vector that runs editor on files in the terminal. */
std::vector<std::string> uiEditTerminalArgv(const fileutl_terminal_t &terminal,
                                            const std::string &editor,
                                            const std::string &files);

#endif
