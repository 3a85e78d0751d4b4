// The child side of a launch: one command line made into an argument vector
// that replaces the process; and resolving a command word to a path.
#include "ui_exec.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "fileutl.h"
#include "imsg.h"
#include "ui_exec_internal.h"
#include "ui_util_msg.h"

namespace {

const char kShellPrefix[] = "/bin/sh ";
const char kTraceSubsystem[] = "ui/uiUtl";
// Working directory and PATH candidates are built within this many bytes.
const size_t kExecPathMax = 1024;

bool exec_trace_on() {
  return imsg_get_desired_verbosity() > 2 && imsg_should_trace(kTraceSubsystem, 3);
}

// What the launch holds when it ends the process, kept reachable so that an
// exit after a failed exec is not taken for a leak.
struct LaunchState {
  std::string line;
  std::vector<std::string> words;
  std::vector<char *> argv;
};
LaunchState &launch_state() {
  static LaunchState *state = new LaunchState;
  return *state;
}

char *copy_text(const std::string &text) {
  char *copy = static_cast<char *>(std::malloc(text.size() + 1));
  if (copy != nullptr) std::memcpy(copy, text.c_str(), text.size() + 1);
  return copy;
}

bool is_dot_element(const std::string &element) {
  return element == "." || element == ".." || element.compare(0, 2, "./") == 0 ||
         element.compare(0, 3, "../") == 0;
}

bool working_directory(std::string *out) {
  char buffer[kExecPathMax];
  if (fileutl_getcwd(buffer, kExecPathMax - 1) != 0) return false;
  *out = buffer;
  return true;
}

bool is_executable_file(const std::string &candidate) {
  fileutl_stat_t record;
  return fileutl_stat(candidate.c_str(), 1, &record) == 0 && record.nlink != 0 &&
         S_ISREG(record.mode) && access(candidate.c_str(), X_OK) == 0;
}

// The path PATH gives for a bare command name, or the name itself.
std::string search_path(const std::string &name) {
  const char *path = std::getenv("PATH");
  if (path == nullptr) return name;
  const char *element = path;
  for (;;) {
    const char *end = std::strchr(element, ':');
    std::string dir(element, end ? static_cast<size_t>(end - element) : std::strlen(element));
    std::string candidate = dir + "/" + name;
    // A candidate that does not fit the path buffer is skipped, never cut.
    if (candidate.size() < kExecPathMax && is_executable_file(candidate)) {
      std::string cwd;
      if (is_dot_element(dir) && working_directory(&cwd)) return cwd + "/" + candidate;
      // An empty element names "/": hand out the file that was checked.
      return candidate;
    }
    if (end == nullptr) return name;
    element = end + 1;
  }
}

std::string resolve_command(const std::string &word) {
  if (word.empty() || word[0] == '/') return word;
  if (word.find('/') != std::string::npos) {
    std::string cwd;
    return working_directory(&cwd) ? cwd + "/" + word : word;
  }
  return search_path(word);
}

}  // namespace

std::vector<std::string> uiExecSplitLine(const std::string &line) {
  std::vector<std::string> words(1);
  bool quoted = false;
  for (size_t i = 0; i < line.size(); ++i) {
    char c = line[i];
    if (c == '\\') {
      if (++i < line.size()) words.back() += line[i];
    } else if (c == '"') {
      quoted = !quoted;
    } else if (c == ' ' && !quoted) {
      words.emplace_back();
    } else {
      words.back() += c;
    }
  }
  return words;
}

extern "C" void uiExec(const char *command, int shell, UiExecCallback callback) {
  LaunchState &state = launch_state();
  state.line = shell ? kShellPrefix : "";
  state.line += command ? command : "";
  if (callback != nullptr) {
    char *made = callback(state.line.c_str());
    if (made == nullptr) {
      imsg_print(IMSG_ERROR, &_uiUtl_ui_msg_table, UIUTL_MSG_EXEC_STRING, state.line.c_str());
      std::exit(-1);
    }
    // The callback's text is its own to keep or leak; only its content is used.
    state.line = made;
  }
  const bool trace = exec_trace_on();
  if (trace)
    imsg_print_shared(IMSG_INFO, kTraceSubsystem, "Child - uiExec( %s )\n", -1, state.line.c_str());
  state.words = uiExecSplitLine(state.line);
  state.argv.clear();
  for (std::string &word : state.words) state.argv.push_back(&word[0]);
  state.argv.push_back(nullptr);
  if (trace) {
    imsg_print_shared(IMSG_INFO, kTraceSubsystem, "Child process argv =\n", -1);
    for (const std::string &word : state.words)
      imsg_print_shared(IMSG_INFO, kTraceSubsystem, " %s", -1, word.c_str());
    imsg_print_shared(IMSG_INFO, kTraceSubsystem, " NULL", -1);
    imsg_print_shared(IMSG_INFO, kTraceSubsystem, "\n", -1);
  }
  execv(state.argv[0], state.argv.data());
  int error = errno;
  imsg_print(IMSG_ERROR, "%s:  %s\n", -1, state.argv[0], std::strerror(error));
  std::exit(-1);
}

extern "C" void uiExecMakeNewArgv(int count, char **argv, int *count_out, char ***argv_out) {
  if (count < 1 || argv == nullptr) count = 0;
  char **copy = static_cast<char **>(std::calloc(static_cast<size_t>(count) + 1, sizeof(char *)));
  if (copy != nullptr) {
    for (int i = 0; i < count; ++i) {
      const char *word = argv[i] ? argv[i] : "";
      copy[i] = i == 0 ? copy_text(resolve_command(word)) : copy_text(word);
    }
  }
  if (count_out) *count_out = count;
  if (argv_out) *argv_out = copy;
}
