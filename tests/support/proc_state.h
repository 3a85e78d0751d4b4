// Processes as /proc shows them: for a test that waits until a program it
// started, or one that program started, is in a given state.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

#include "support/process.h"

namespace velo_test {

// A process's command name (its program's file name, cut to 15
// characters), or the empty text once it has gone.
std::string ProcessName(pid_t pid);

// What a process's descriptor is open on ("/dev/tty", a file's path), or
// the empty text when it has none such or has gone.
std::string DescriptorTarget(pid_t pid, unsigned long long fd);

// How many bytes a process has written so far, to files, pipes and
// terminals alike, or -1 once it has gone.
long BytesWritten(pid_t pid);

// A process's parent, or 0 once it has gone.
pid_t ParentOf(pid_t pid);

// A process's session, or 0 once it has gone.
pid_t SessionOf(pid_t pid);

// The processes of a session, whatever their process group, by their
// /proc/<pid>/stat; with `running`, not those that ended and wait to be
// reaped.
std::vector<pid_t> SessionMembers(pid_t session, bool running = false);

// Waits up to timeout_ms for a process named `name` that descends from
// `ancestor` (a child of a shell this process started, say): it is found
// once it has started that program. Its id, or 0 when none came.
pid_t WaitForDescendant(pid_t ancestor, const std::string &name, int timeout_ms = kHangMs);

// Waits up to timeout_ms until the process sleeps in system call nr (a
// write held up by a terminal that takes no more, say). False when it did
// not, or went away.
bool WaitInSyscall(pid_t pid, long nr, int timeout_ms = kHangMs);

// A process's count of voluntary context switches (each sleep and each
// stop adds one, and none is added while it stays stopped), or -1 once it
// has gone.
long VoluntarySwitches(pid_t pid);

// Waits up to timeout_ms until the process is stopped (state T: by a
// signal, as a job that reads its terminal from the background is) with
// more than `switches` voluntary context switches: with a count read while
// it was stopped, stopped anew since. False when it was not, or went away.
bool WaitStopped(pid_t pid, long switches = -1, int timeout_ms = kHangMs);

// Waits up to timeout_ms until a signal is pending for the process: one it
// holds back has come (a terminal's Ctrl+C, whose signal the terminal sends
// after the key has been typed). False when it did not.
bool WaitSignalPending(pid_t pid, int sig, int timeout_ms = kHangMs);

// Waits up to timeout_ms until a process, this one's child or not, has
// ended. False when it still runs.
bool WaitUntilGone(pid_t pid, int timeout_ms = kHangMs);

}  // namespace velo_test
