// Opening the user's editor on a list of files: an editor with a window of
// its own (WINEDITOR), or one run inside a terminal emulator (EDITOR).
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "fileutl.h"
#include "imsg.h"
#include "ui_exec_internal.h"
#include "pfm.h"
#include "tsthread.h"
#include "ui_exec.h"
#include "ui_util_msg.h"

namespace {

enum EditorKind { kNoEditor, kWindowEditor, kTerminalEditor };

// The editor choice, made at the first call and kept for the process.
struct EditorChoice {
  bool decided = false;
  EditorKind kind = kNoEditor;
  std::string command;
};
EditorChoice g_editor;

void decide_editor() {
  if (g_editor.decided) return;
  g_editor.decided = true;
  if (const char *value = std::getenv("WINEDITOR")) {
    g_editor.kind = kWindowEditor;
    g_editor.command = value;
  } else if (const char *value = std::getenv("EDITOR")) {
    g_editor.kind = kTerminalEditor;
    g_editor.command = value;
  }
}

// Characters a name may hold and still reach a shell unquoted.
bool shell_plain(const std::string &name) {
  if (name.empty()) return false;
  for (char c : name) {
    unsigned char u = static_cast<unsigned char>(c);
    if (!std::isalnum(u) && std::strchr("_./+,:@%=-", c) == nullptr) return false;
  }
  return true;
}

std::string shell_quote(const std::string &name) {
  if (shell_plain(name)) return name;
  std::string quoted = "'";
  for (char c : name) {
    if (c == '\'')
      quoted += "'\\''";
    else
      quoted += c;
  }
  return quoted + "'";
}

std::vector<char *> pointers(std::vector<std::string> &words) {
  std::vector<char *> argv;
  for (std::string &word : words) argv.push_back(&word[0]);
  argv.push_back(nullptr);
  return argv;
}

// Starts argv[0] (with the argument vector) in a grandchild so that no
// zombie is left: the middle child exits at once and is reaped here. 0 when
// started, else the errno of the failed fork.
int launch_detached(const char *path, char **argv) {
  pid_t middle = tsthread_fork(1);
  if (middle < 0) return errno;
  if (middle == 0) {
    pid_t editor = fork();
    if (editor == 0) {
      execv(path, argv);
      _exit(255);
    }
    // Tell the caller why the editor could not be forked.
    _exit(editor < 0 ? errno : 0);
  }
  int status = 0;
  pid_t reaped;
  while ((reaped = waitpid(middle, &status, 0)) < 0 && errno == EINTR) {
  }
  // Someone else's handler may have reaped it first; the editor started then.
  if (reaped < 0 || !WIFEXITED(status)) return 0;
  return WEXITSTATUS(status);
}

int report_fork_failure(int error) {
  imsg_print(IMSG_ERROR, &_uiUtl_ui_msg_table, UIUTL_MSG_EDITOR_PROCESS, std::strerror(error));
  return -1;
}

int edit_in_window(const std::string &files) {
  // The editor setting is the user's own shell command; names come as "$@".
  std::vector<std::string> words = {"sh", "-c", g_editor.command + " \"$@\" &", "sh"};
  for (const std::string &name : uiEditSplitFiles(files)) words.push_back(name);
  std::vector<char *> argv = pointers(words);
  int error = launch_detached("/bin/sh", argv.data());
  return error ? report_fork_failure(error) : 0;
}

int edit_in_terminal(const std::string &files) {
  fileutl_terminal_t terminal;
  if (fileutl_find_terminal(0, &terminal) != 0) {
    imsg_print(IMSG_ERROR, &_uiUtl_ui_msg_table, UIUTL_MSG_NO_TERMINAL);
    return -1;
  }
  std::vector<std::string> words = uiEditTerminalArgv(terminal, g_editor.command, files);
  std::vector<char *> argv = pointers(words);
  int error = launch_detached(terminal.path, argv.data());
  return error ? report_fork_failure(error) : 0;
}

}  // namespace

std::vector<std::string> uiEditSplitFiles(const std::string &files) {
  std::vector<std::string> names;
  size_t at = 0;
  while (at < files.size()) {
    size_t start = files.find_first_not_of(" \t", at);
    if (start == std::string::npos) break;
    size_t end = files.find_first_of(" \t", start);
    if (end == std::string::npos) end = files.size();
    names.push_back(files.substr(start, end - start));
    at = end;
  }
  return names;
}

std::vector<std::string> uiEditTerminalArgv(const fileutl_terminal_t &terminal,
                                            const std::string &editor, const std::string &files) {
  std::vector<std::string> argv = {terminal.name ? terminal.name : ""};
  if (terminal.geometry_option) {
    char geometry[128] = "";
    if (terminal.geometry_format)
      std::snprintf(geometry, sizeof geometry, terminal.geometry_format, 80, 40, 100, 100);
    else if (terminal.position_format)
      std::snprintf(geometry, sizeof geometry, terminal.position_format, 100, 100);
    else if (terminal.size_format)
      std::snprintf(geometry, sizeof geometry, terminal.size_format, 80, 40);
    argv.push_back(terminal.geometry_option);
    argv.push_back(geometry);
  }
  if (terminal.title_option) {
    argv.push_back(terminal.title_option);
    argv.push_back(terminal.name ? terminal.name : "");
  }
  if (terminal.execute_option) argv.push_back(terminal.execute_option);
  std::vector<std::string> names = uiEditSplitFiles(files);
  if (terminal.one_argument) {
    // The terminal hands this to a shell: names are quoted as needed.
    std::string command = editor;
    for (const std::string &name : names) command += " " + shell_quote(name);
    argv.push_back(command);
  } else {
    argv.push_back(editor);
    argv.insert(argv.end(), names.begin(), names.end());
  }
  return argv;
}

extern "C" int uiEditFiles(const char *files) {
  decide_editor();
  if (g_editor.kind == kNoEditor) return 1;
  // The command is built where no unwind can cut it short.
  pfm_inhibit();
  int result = -1;
  try {
    std::string list = files ? files : "";
    result = g_editor.kind == kWindowEditor ? edit_in_window(list) : edit_in_terminal(list);
  } catch (const std::bad_alloc &) {
    result = -1;
  }
  pfm_enable();
  return result;
}
