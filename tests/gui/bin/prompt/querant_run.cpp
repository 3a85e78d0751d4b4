/*
 * Launches querant for the tests and reads back texts and file state for them to compare. The
 * short run() fills in options and passes them to the full one, which Beside also calls on its own
 * thread. That thread and the destructor share a pidfd under running_mutex_, while result() joins
 * the thread before handing the result over.
 */
#include "querant_run.h"

#include <signal.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstdio>

#include "imsg.h"
#include "querant.h"

namespace querant_test {

velo_test::RunResult run(const std::vector<std::string> &args, const velo_test::RunOptions &options) {
  return velo_test::run_program(QUERANT_PATH, args, options);
}

velo_test::RunResult run(const std::vector<std::string> &args, const std::string &input,
                         const std::vector<std::string> &env) {
  velo_test::RunOptions options;
  options.input = input;
  options.set_env = env;
  options.timeout_ms = 30000;
  return run(args, options);
}

velo_test::RunResult run_as(const velo_test::Account &account, const std::vector<std::string> &args,
                            const velo_test::RunOptions &options) {
  std::vector<std::string> all = {QUERANT_PATH};
  all.insert(all.end(), args.begin(), args.end());
  // exec replaces the shell with querant, and the quoted "$@" keeps an argument with spaces whole.
  return velo_test::run_as(account, "exec \"$0\" \"$@\"", all, options);
}

// thread_ is declared last, so the mutex and the other fields exist before the lambda can touch
// them.
Beside::Beside(const std::vector<std::string> &args, const velo_test::RunOptions &options)
    : thread_([this, args, given = options] {
        // A pidfd, taken before run() can reap querant: the kill below
        // never reaches a process that took its id since.
        velo_test::RunOptions options = given;
        options.started = [this](pid_t pid) {
          std::lock_guard<std::mutex> lock(running_mutex_);
          running_ = int(syscall(SYS_pidfd_open, pid, 0));
        };
        velo_test::RunResult result = run(args, options);
        std::lock_guard<std::mutex> lock(running_mutex_);
        if (running_ >= 0) close(running_);
        // Reset under the same lock as the close, so the destructor cannot signal through a closed
        // descriptor.
        running_ = -1;
        result_ = std::move(result);
        // Set after result_ is stored, so a caller that sees ended() true finds the result
        // complete.
        ended_ = true;
      }) {}

Beside::~Beside() {
  {
    // The lock ends with this block: the thread needs it to store its result, so joining while
    // holding it would deadlock.
    std::lock_guard<std::mutex> lock(running_mutex_);
    if (running_ >= 0) syscall(SYS_pidfd_send_signal, running_, SIGKILL, nullptr, 0);
  }
  if (thread_.joinable()) thread_.join();
}

const velo_test::RunResult &Beside::result() {
  // After the first join the thread is no longer joinable, so later calls just return the stored
  // result.
  if (thread_.joinable()) thread_.join();
  return result_;
}

std::string msg(int position, const char *a, const char *b, const char *c) {
  char buffer[IMSG_SPRINTF_MAX];
  imsg_sprintf(buffer, &_prompt_prompt_msg_table, position, a, b, c);
  return buffer;
}

std::string usage() { return msg(PROMPT_MSG_USAGE, QUERANT_PATH); }

std::vector<std::string> listing(const std::string &dir) {
  velo_test::RunResult res = velo_test::run_program("/bin/ls", {"-A", dir});
  std::vector<std::string> names;
  size_t at = 0;
  // Each newline closes a name: "a\nb\n" gives a and b, and empty output gives an empty list.
  for (size_t nl; (nl = res.out.find('\n', at)) != std::string::npos; at = nl + 1)
    names.push_back(res.out.substr(at, nl - at));
  return names;
}

std::string facts(const std::string &path) {
  struct stat st;
  // lstat describes a symbolic link itself, so a file replaced by a link to it shows up as a
  // change.
  if (lstat(path.c_str(), &st) != 0) return "missing";
  char text[160];
  // The mask drops the file type bits: mode 0100644 prints as 644.
  std::snprintf(text, sizeof text, "owner %u group %u mode %o inode %lu links %lu",
                unsigned(st.st_uid), unsigned(st.st_gid), unsigned(st.st_mode & 07777),
                (unsigned long)st.st_ino, (unsigned long)st.st_nlink);
  return text;
}

}  // namespace querant_test
