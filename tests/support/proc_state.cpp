/*
 * Reads the state of other processes from Linux's /proc and waits until one reaches a given state.
 * The small readers parse stat, io or status afresh on each call and give an empty text, 0 or -1
 * when the process can't be read. The waits poll those readers until a condition holds or the time
 * runs out. Three of them also end early when the process has gone, noting that in a flag so that
 * the caller gets false. WaitUntilGone alone polls a process descriptor instead.
 */
#include "support/proc_state.h"

#include <dirent.h>
#include <poll.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "support/process.h"

namespace velo_test {

namespace {

// The fields of /proc/<pid>/stat from the state on ("S 1234 ..."), the
// command name (which may hold blanks and parentheses) in *name.
bool read_stat(pid_t pid, std::string *name, std::string *rest) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  if (!std::getline(in, line)) return false;
  // The last closing parenthesis ends the name, since the name may hold some itself: "7 (a) b) S
  // 1" gives the name "a) b" and the rest "S 1". Adding 2 skips the parenthesis and the blank
  // after it.
  size_t open = line.find('('), close = line.rfind(')');
  if (open == std::string::npos || close == std::string::npos || close < open) return false;
  if (name) *name = line.substr(open + 1, close - open - 1);
  if (rest) *rest = close + 2 <= line.size() ? line.substr(close + 2) : "";
  return true;
}

// A process's state letter and session, from its stat.
bool read_ids(pid_t pid, char *state, long *session) {
  std::string rest;
  if (!read_stat(pid, nullptr, &rest)) return false;
  // State, parent, group, session.
  std::istringstream fields(rest);
  long parent = 0, group = 0;
  return bool(fields >> *state >> parent >> group >> *session);
}

// The number on the line of /proc/<pid>/<file> that starts with key, or -1
// when there is none (the process has gone).
long proc_number(pid_t pid, const char *file, const std::string &key) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/" + file);
  std::string line;
  // The key must start the line, so "voluntary_ctxt_switches:" doesn't match the
  // "nonvoluntary_ctxt_switches:" line. atol skips the blanks before the number.
  while (std::getline(in, line))
    if (line.compare(0, key.size(), key) == 0) return std::atol(line.c_str() + key.size());
  return -1;
}

// How often a wait looks at /proc.
constexpr int kLookEveryMs = 1;

}  // namespace

std::string ProcessName(pid_t pid) {
  std::string name;
  return read_stat(pid, &name, nullptr) ? name : "";
}

std::string DescriptorTarget(pid_t pid, unsigned long long fd) {
  char target[256];
  const std::string link = "/proc/" + std::to_string(pid) + "/fd/" + std::to_string(fd);
  // readlink adds no end mark, so the text is built from the length returned; a target over 256
  // bytes is cut there.
  ssize_t n = readlink(link.c_str(), target, sizeof target);
  return n > 0 ? std::string(target, size_t(n)) : "";
}

long BytesWritten(pid_t pid) { return proc_number(pid, "io", "wchar:"); }

pid_t ParentOf(pid_t pid) {
  std::string rest;
  // The 0 for a vanished process also ends the climb in WaitForDescendant.
  if (!read_stat(pid, nullptr, &rest)) return 0;
  std::istringstream fields(rest);
  std::string state;
  long parent = 0;
  fields >> state >> parent;
  return pid_t(parent);
}

pid_t SessionOf(pid_t pid) {
  char state = 0;
  long sid = 0;
  return read_ids(pid, &state, &sid) ? pid_t(sid) : 0;
}

std::vector<pid_t> SessionMembers(pid_t session, bool running) {
  std::vector<pid_t> pids;
  DIR *proc = opendir("/proc");
  if (proc == nullptr) return pids;
  while (const dirent *entry = readdir(proc)) {
    // Entries that aren't processes, such as "self", become 0 and are passed over.
    pid_t pid = pid_t(std::atoi(entry->d_name));
    char state = 0;
    long sid = 0;
    // A process that ends between readdir and this read is left out. With running set, zombies (Z)
    // and dead processes (X) are too.
    if (pid > 0 && read_ids(pid, &state, &sid) && sid == session &&
        !(running && (state == 'Z' || state == 'X')))
      pids.push_back(pid);
  }
  closedir(proc);
  return pids;
}

pid_t WaitForDescendant(pid_t ancestor, const std::string &name, int timeout_ms) {
  pid_t found = 0;
  Wait("a " + name + " below " + std::to_string(ancestor), timeout_ms)
      .every(kLookEveryMs)
      .quiet()
      .until([&] {
        DIR *proc = opendir("/proc");
        if (proc == nullptr) return false;
        while (const dirent *entry = readdir(proc)) {
          pid_t pid = pid_t(std::atoi(entry->d_name));
          if (pid <= 0 || ProcessName(pid) != name) continue;
          // Climbs from the parent, so the ancestor itself is never the match. With 50 below 40
          // below 30, looking for 30 from 50 tries 40, then 30. The climb stops at process 1 or at
          // a parent that has gone.
          for (pid_t up = ParentOf(pid); up > 1 && found == 0; up = ParentOf(up))
            if (up == ancestor) found = pid;
          if (found != 0) break;
        }
        closedir(proc);
        return found != 0;
      });
  return found;
}

bool WaitInSyscall(pid_t pid, long nr, int timeout_ms) {
  bool gone = false;
  const bool seen = Wait("a sleep in system call " + std::to_string(nr), timeout_ms)
                        .every(kLookEveryMs)
                        .quiet()
                        .until([&] {
                          std::string rest;
                          // Returning true ends the wait at once; the flag then turns the result
                          // into false.
                          if (!read_stat(pid, nullptr, &rest)) return gone = true;
                          std::ifstream in("/proc/" + std::to_string(pid) + "/syscall");
                          long call = -1;
                          // The file holds the word "running" instead of a number while the
                          // process isn't blocked. The extraction then fails and stores 0, which
                          // is a valid call number, so its success is tested before the
                          // comparison.
                          return rest.compare(0, 1, "S") == 0 && (in >> call) && call == nr;
                        });
  return seen && !gone;
}

long VoluntarySwitches(pid_t pid) { return proc_number(pid, "status", "voluntary_ctxt_switches:"); }

// The caller takes switches from VoluntarySwitches beforehand; the count must rise above it.
bool WaitStopped(pid_t pid, long switches, int timeout_ms) {
  bool gone = false;
  const bool seen = Wait("a stop", timeout_ms).every(kLookEveryMs).quiet().until([&] {
    std::string rest;
    if (!read_stat(pid, nullptr, &rest)) return gone = true;
    // Both looked at until both hold: the state may show before the count.
    return rest.compare(0, 1, "T") == 0 && VoluntarySwitches(pid) > switches;
  });
  return seen && !gone;
}

bool WaitSignalPending(pid_t pid, int sig, int timeout_ms) {
  bool gone = false;
  const bool seen = Wait("signal " + std::to_string(sig) + " pending", timeout_ms)
                        .every(kLookEveryMs)
                        .quiet()
                        .until([&] {
                          std::ifstream in("/proc/" + std::to_string(pid) + "/status");
                          if (!in) return gone = true;
                          std::string line;
                          while (std::getline(in, line)) {
                            // The thread's own pending signals and the process's, as
                            // masks in hex.
                            if (line.compare(0, 7, "SigPnd:") != 0 &&
                                line.compare(0, 7, "ShdPnd:") != 0)
                              continue;
                            unsigned long long mask = std::strtoull(line.c_str() + 7, nullptr, 16);
                            // Signal n is bit n - 1: signal 10 is mask 0x200.
                            if (mask & (1ULL << (sig - 1))) return true;
                          }
                          return false;
                        });
  return seen && !gone;
}

bool WaitUntilGone(pid_t pid, int timeout_ms) {
  int fd = int(syscall(SYS_pidfd_open, pid, 0));
  if (fd < 0) return true;  // gone already
  pollfd ended = {fd, POLLIN, 0};
  // The descriptor turns readable when the process ends, even before its parent has reaped it, and
  // the process needn't be a child of the caller.
  bool gone = poll(&ended, 1, timeout_ms) == 1;
  close(fd);
  return gone;
}

}  // namespace velo_test
