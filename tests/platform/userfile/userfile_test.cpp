// The unit that writes a user's file (userfile.h): the write's own signals
// are its failure, never the process's end, while every other signal waits
// and is delivered after; a lock file that is not the user's alone is no
// lock and is never opened; the file's own lock waits up to its bound; a
// replacement leaves nothing behind that the next one does not remove, and
// touches nothing else; a leftover is told by a mark no read changes,
// with /proc and without; a replacement carries the old file's access or
// is not placed.
#include <gtest/gtest.h>
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sched.h>
#include <sys/inotify.h>
#include <sys/mount.h>
#include <sys/xattr.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "support/child_process.h"
#include "support/file_access.h"
#include "support/skip.h"
#include "support/syscall_fault.h"
#include "support/tempdir.h"
#include "userfile.h"

namespace {

std::vector<std::string> names_in(const std::string &dir) {
  std::vector<std::string> names;
  DIR *d = opendir(dir.c_str());
  while (struct dirent *e = readdir(d))
    if (std::string(e->d_name) != "." && std::string(e->d_name) != "..") names.push_back(e->d_name);
  closedir(d);
  return names;
}

// A write past the file-size limit, as the write answers it.
int write_past_the_limit(const std::string &path) {
  struct rlimit limit = {16, 16};
  setrlimit(RLIMIT_FSIZE, &limit);
  int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  return userfile::write_all(fd, "more than sixteen bytes", 23);
}

// A write into a pipe nobody reads.
int write_to_a_gone_reader() {
  int p[2];
  if (pipe(p) != 0) return -1;
  close(p[0]);
  return userfile::write_all(p[1], "x", 1);
}

TEST(UserfileSignalsHeld, TheWritesOwnSignalsAreItsFailureOthersWait) {
  velo_test::TempDir dir;
  const std::string path = dir.file("f");
  const struct {
    const char *name;
    std::function<int()> during;  // inside the hold: the write's answer
    int error;                    // what the write answers
    int signal;                   // what ends the child after the hold (0: none)
  } cases[] = {
      {"past the size limit", [&path] { return write_past_the_limit(path); }, EFBIG, 0},
      {"into a pipe nobody reads", [] { return write_to_a_gone_reader(); }, EPIPE, 0},
      {"another signal meanwhile", [] { return raise(SIGTERM); }, 0, SIGTERM},
      {"a size-limit signal sent before", [&path] {
         return write_past_the_limit(path);
       }, EFBIG, SIGXFSZ},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    const bool sent_before = c.signal == SIGXFSZ;
    velo_test::ChildResult r = velo_test::run_in_child([&c, sent_before] {
      struct rlimit no_core = {0, 0};
      setrlimit(RLIMIT_CORE, &no_core);
      sigset_t xfsz, before;
      sigemptyset(&xfsz);
      sigaddset(&xfsz, SIGXFSZ);
      // One the caller itself holds stays its own.
      if (sent_before) {
        sigprocmask(SIG_BLOCK, &xfsz, &before);
        raise(SIGXFSZ);
      }
      int error;
      {
        userfile::SignalsHeld held;
        error = c.during();
        held.wrote(error);
      }
      printf("%d\n", error);
      fflush(stdout);
      if (sent_before) sigprocmask(SIG_SETMASK, &before, nullptr);
      _exit(0);
    });
    EXPECT_EQ(r.signal, c.signal);
    if (c.signal != SIGTERM) {
      EXPECT_EQ(r.out, std::to_string(c.error) + "\n");
    }
  }
}

// A wait for another process lets through the signals the caller had let
// through, however many holds it sits in (a save that made its file holds
// them already): SIGTERM ends the process in the wait.
TEST(UserfileSignalsHeld, AWaitLetsThroughWhatTheCallerDid) {
  for (int depth : {1, 2}) {
    SCOPED_TRACE(depth);
    velo_test::ChildResult r = velo_test::run_in_child([depth] {
      userfile::SignalsHeld outer;
      std::unique_ptr<userfile::SignalsHeld> inner;
      if (depth > 1) inner.reset(new userfile::SignalsHeld);
      userfile::SignalsHeld &held = inner ? *inner : outer;
      held.waiting([] { return raise(SIGTERM); }, nullptr);
      printf("held past the wait");
      fflush(stdout);
    });
    EXPECT_EQ(r.signal, SIGTERM);
    EXPECT_EQ(r.out, "");
  }
}

bool make(const std::string &path, mode_t mode) {
  int fd = open(path.c_str(), O_CREAT | O_WRONLY, mode);
  return fd >= 0 && fchmod(fd, mode) == 0 && close(fd) == 0;
}

bool give_away(const std::string &path) { return chown(path.c_str(), 65534, 65534) == 0; }

// Whether anything opened path while body ran.
bool opened_during(const std::string &path, const std::function<void()> &body) {
  int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  if (watch < 0 || inotify_add_watch(watch, path.c_str(), IN_OPEN) < 0) {
    ADD_FAILURE() << "no inotify: " << strerror(errno);
    return true;
  }
  body();
  char events[4096];
  bool opened = read(watch, events, sizeof events) > 0;
  close(watch);
  return opened;
}

// Only the user's own regular file, of nobody else's, is a lock; whatever
// else is at its name is never opened (a FIFO opened for reading wakes the
// account that writes into it).
TEST(UserfilePrivateLock, OnlyTheUsersOwnFileIsALockAndNothingElseIsOpened) {
  velo_test::TempDir dir;
  const std::string lock = dir.file("lock");
  const struct {
    const char *name;
    std::function<bool()> plant;  // false where the machine cannot set it up
    int error;
  } cases[] = {
      {"none there, made", [] { return true; }, 0},
      {"the user's own", [&lock] { return make(lock, 0600); }, 0},
      {"others may open it", [&lock] { return make(lock, 0644); }, EPERM},
      {"a second name", [&lock, &dir] {
         return make(lock, 0600) && link(lock.c_str(), dir.file("other").c_str()) == 0;
       }, EPERM},
      {"a link", [&lock, &dir] {
         return make(dir.file("target"), 0600) && symlink("target", lock.c_str()) == 0;
       }, EPERM},
      {"a FIFO of the user's", [&lock] { return mkfifo(lock.c_str(), 0600) == 0; }, EPERM},
      {"another account's FIFO", [&lock] {
         return mkfifo(lock.c_str(), 0600) == 0 && give_away(lock);
       }, EPERM},
      {"another account's file", [&lock] { return make(lock, 0600) && give_away(lock); }, EPERM},
  };
  std::string skipped;
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    for (const std::string &name : names_in(dir.path())) unlink(dir.file(name).c_str());
    if (!c.plant()) {  // giving a file away needs root
      skipped += std::string(skipped.empty() ? "" : ", ") + c.name;
      continue;
    }
    userfile::PrivateLock taken;
    bool unusable = false;
    int error = -1;
    bool opened = opened_during(c.error == 0 ? dir.path() : lock, [&] {
      error = taken.take(lock, LOCK_EX, true, geteuid(), &unusable);
    });
    EXPECT_EQ(error, c.error);
    EXPECT_EQ(unusable, c.error != 0);
    if (c.error != 0) {
      EXPECT_FALSE(opened);
    }
  }
  if (!skipped.empty()) VELO_SKIP(root) << skipped;
}

// The file's own lock: "held by another" only when another holds it, which
// a bounded wait outlasts or not; a lock the descriptor cannot take is the
// failure it is.
TEST(UserfileRecordLock, WaitsInTheQueueUpToItsBound) {
  velo_test::TempDir dir;
  const std::string file = dir.write("f", "text");
  const struct {
    const char *name;
    int held;      // LOCK_SH, LOCK_EX or 0: what another process holds
    int kind;      // what is asked
    int flags;     // how the asker opened the file
    int released;  // ms after which the holder lets go (-1: never)
    int wait_ms;
    int error;
  } cases[] = {
      {"free", 0, LOCK_EX, O_RDWR, -1, 0, 0},
      {"shared beside shared", LOCK_SH, LOCK_SH, O_RDONLY, -1, 0, 0},
      {"held, no wait", LOCK_SH, LOCK_EX, O_RDWR, -1, 0, EWOULDBLOCK},
      {"held past the bound", LOCK_SH, LOCK_EX, O_RDWR, -1, 200, ETIMEDOUT},
      {"let go within the bound", LOCK_EX, LOCK_EX, O_RDWR, 100, 20000, 0},
      {"exclusive through a read-only descriptor", 0, LOCK_EX, O_RDONLY, -1, 0, EBADF},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    int go[2];
    ASSERT_EQ(pipe(go), 0);
    pid_t holder = -1;
    if (c.held != 0) {
      holder = fork();
      if (holder == 0) {
        int fd = open(file.c_str(), c.held == LOCK_EX ? O_RDWR : O_RDONLY);
        if (userfile::record_lock(fd, c.held, 0) != 0) _exit(1);
        (void)!write(go[1], "h", 1);
        if (c.released >= 0) usleep(useconds_t(c.released) * 1000);
        else pause();
        _exit(0);
      }
      char h;
      ASSERT_EQ(read(go[0], &h, 1), 1);
    }
    int fd = open(file.c_str(), c.flags | O_CLOEXEC);
    EXPECT_EQ(userfile::record_lock(fd, c.kind, c.wait_ms), c.error);
    close(fd);
    if (holder > 0) {
      kill(holder, SIGKILL);
      waitpid(holder, nullptr, 0);
    }
    close(go[0]);
    close(go[1]);
  }
}

// O_TMPFILE failing as on a file system without it (a child's filter).
bool without_tmpfile() {
  return velo_test::fail_syscall(SYS_openat, EOPNOTSUPP,
                                 velo_test::SyscallArg{2, O_TMPFILE | O_WRONLY | O_CLOEXEC});
}

int replace_f(int dir, const char *text) {
  return userfile::replace(dir, "f", text, strlen(text), userfile::Replacement());
}

// A replacement killed in the instant before its rename, with O_TMPFILE and
// without: the next replacement of the same file leaves nothing of either
// but the file, and never touches a file of the user's, however named.
TEST(UserfileReplace, WhatAKilledWriteLeavesTheNextRemovesAndNothingElse) {
  const std::vector<std::string> users = {".f.20241217", ".f.original", ".f.defaults",
                                          ".f.previous", ".f.~new~.bak", "f~"};
  for (bool tmpfile : {true, false}) {
    SCOPED_TRACE(tmpfile ? "with O_TMPFILE" : "without O_TMPFILE");
    velo_test::TempDir dir;
    dir.write("f", "old");
    for (const std::string &name : users) dir.write(name, "the user's " + name);
    int d = open(dir.path().c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    velo_test::ChildResult killed = velo_test::run_in_child([d, tmpfile] {
      if (!tmpfile && !without_tmpfile()) _exit(91);
      velo_test::SyscallHold hold(SYS_renameat, [](const velo_test::HeldCall &call) {
        kill(call.pid, SIGKILL);
      });
      if (!hold.ok()) _exit(91);
      replace_f(d, "killed");
      _exit(92);
    });
    ASSERT_NE(killed.exit_code, 91) << "no seccomp filter here";
    EXPECT_EQ(killed.signal, SIGKILL);
    EXPECT_EQ(velo_test::TempDir::read(dir.file(".f.~new~")), "killed");
    velo_test::ChildResult next = velo_test::run_in_child([d, tmpfile] {
      if (!tmpfile && !without_tmpfile()) _exit(91);
      printf("%d", replace_f(d, "new"));
    });
    EXPECT_EQ(next.out, "0");
    close(d);
    std::vector<std::string> names = names_in(dir.path());
    std::vector<std::string> expected = users;
    expected.push_back("f");
    std::sort(names.begin(), names.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(names, expected);
    EXPECT_EQ(velo_test::TempDir::read(dir.file("f")), "new");
    for (const std::string &name : users)
      EXPECT_EQ(velo_test::TempDir::read(dir.file(name)), "the user's " + name);
  }
}

// The same for a file its owner may only read (0444), replaced by an
// account that is not root: what a killed write left has the file's mode
// too, and is still the next one's to remove.
TEST(UserfileReplace, WhatAKilledWriteOfAReadOnlyFileLeavesTheNextRemoves) {
  if (geteuid() != 0) VELO_SKIP(root) << "plays an account that is not root";
  for (bool tmpfile : {true, false}) {
    SCOPED_TRACE(tmpfile ? "with O_TMPFILE" : "without O_TMPFILE");
    velo_test::TempDir dir;
    const std::string f = dir.write("f", "old");
    ASSERT_TRUE(give_away(dir.path()) && give_away(f) && chmod(f.c_str(), 0444) == 0);
    int d = open(dir.path().c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    auto replace_as_other = [d](const char *text) {
      if (setresgid(65534, 65534, 65534) != 0 || setresuid(65534, 65534, 65534) != 0) _exit(90);
      userfile::Replacement how;
      how.keep_access = true;
      return userfile::replace(d, "f", text, strlen(text), how);
    };
    velo_test::ChildResult killed = velo_test::run_in_child([&] {
      if (!tmpfile && !without_tmpfile()) _exit(91);
      velo_test::SyscallHold hold(SYS_renameat, [](const velo_test::HeldCall &call) {
        kill(call.pid, SIGKILL);
      });
      if (!hold.ok()) _exit(91);
      replace_as_other("killed");
      _exit(92);
    });
    ASSERT_NE(killed.exit_code, 91) << "no seccomp filter here";
    EXPECT_EQ(killed.signal, SIGKILL);
    velo_test::ChildResult next = velo_test::run_in_child([&] {
      if (!tmpfile && !without_tmpfile()) _exit(91);
      printf("%d", replace_as_other("new"));
    });
    close(d);
    EXPECT_EQ(next.out, "0");
    EXPECT_EQ(names_in(dir.path()), std::vector<std::string>{"f"});
    EXPECT_EQ(velo_test::TempDir::read(f), "new");
    struct stat st;
    ASSERT_EQ(stat(f.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0444u);
  }
}

// What is at the new file's name and is not what a killed write left there
// stays (a file of the user's, whatever its size, another account's, a
// folder, a link, a FIFO): the new file takes a name of its own beside it,
// and nothing else is left.
TEST(UserfileReplace, WhatIsNotOursAtTheNewNameStays) {
  const struct {
    const char *name;
    std::function<bool(const velo_test::TempDir &)> plant;
  } cases[] = {
      {"a folder", [](const velo_test::TempDir &d) { return mkdir(d.file(".f.~new~").c_str(), 0700) == 0; }},
      {"a link", [](const velo_test::TempDir &d) {
         return symlink("f", d.file(".f.~new~").c_str()) == 0;
       }},
      {"a FIFO", [](const velo_test::TempDir &d) { return mkfifo(d.file(".f.~new~").c_str(), 0600) == 0; }},
      {"another account's file", [](const velo_test::TempDir &d) {
         d.write(".f.~new~", "theirs");
         return give_away(d.file(".f.~new~"));
       }},
      {"the user's own file", [](const velo_test::TempDir &d) {
         return chmod(d.write(".f.~new~", "mine").c_str(), 0600) == 0;
       }},
      {"the user's own empty file", [](const velo_test::TempDir &d) {
         return chmod(d.write(".f.~new~", "").c_str(), 0644) == 0;
       }},
      {"the user's own empty private file", [](const velo_test::TempDir &d) {
         return chmod(d.write(".f.~new~", "").c_str(), 0600) == 0;
       }},
  };
  std::string skipped;
  for (bool tmpfile : {true, false})
  for (const auto &c : cases) {
    SCOPED_TRACE(std::string(c.name) + (tmpfile ? ", with O_TMPFILE" : ", without O_TMPFILE"));
    velo_test::TempDir dir;
    dir.write("f", "old");
    if (!c.plant(dir)) {
      skipped += std::string(skipped.empty() ? "" : ", ") + c.name;
      continue;
    }
    struct stat before, after;
    ASSERT_EQ(lstat(dir.file(".f.~new~").c_str(), &before), 0);
    int d = open(dir.path().c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    velo_test::ChildResult r = velo_test::run_in_child([d, tmpfile] {
      if (!tmpfile && !without_tmpfile()) _exit(91);
      userfile::Step step = userfile::Step::kPlace;
      int error = userfile::replace(d, "f", "new", 3, userfile::Replacement(), &step);
      printf("%d", error);
    });
    close(d);
    ASSERT_NE(r.exit_code, 91) << "no seccomp filter here";
    EXPECT_EQ(r.out, "0");
    EXPECT_EQ(velo_test::TempDir::read(dir.file("f")), "new");
    std::vector<std::string> names = names_in(dir.path());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{".f.~new~", "f"}));
    ASSERT_EQ(lstat(dir.file(".f.~new~").c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);
    if (S_ISREG(after.st_mode) && after.st_uid == geteuid()) {
      EXPECT_EQ(velo_test::TempDir::read(dir.file(".f.~new~")), before.st_size ? "mine" : "");
    }
  }
  if (!skipped.empty()) VELO_SKIP(root) << skipped;
}

// A write killed at its rename leaves its new file at the write's name;
// the next write of the same name removes it, told by its mark, which no
// read changes: on a mount that moves the access time at every read
// (strictatime) after it was read, and in a process without /proc. The
// placed file carries neither that mark nor a time of its own. Each row in
// a mount namespace of its own.
TEST(UserfileReplace, ALeftoverIsToldByAMarkNoReadChanges) {
  const struct {
    const char *name;
    bool strictatime;
    bool no_proc;
  } cases[] = {{"read on a strictatime mount", true, false}, {"without /proc", false, true}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    velo_test::TempDir dir;
    const std::string path = dir.path();
    velo_test::ChildResult r = velo_test::run_in_child([&c, &path] {
      if (unshare(CLONE_NEWNS) != 0 ||
          mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
          (c.strictatime &&
           mount("tmpfs", path.c_str(), "tmpfs", MS_STRICTATIME, "size=1m,mode=0755") != 0) ||
          (c.no_proc && umount2("/proc", MNT_DETACH) != 0))
        _exit(77);
      velo_test::TempDir::read(path + "/f");
      FILE *f = fopen((path + "/f").c_str(), "w");
      if (f == nullptr || fputs("old", f) < 0 || fclose(f) != 0) _exit(78);
      int d = open(path.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
      velo_test::ChildResult killed = velo_test::run_in_child([d] {
        velo_test::SyscallHold hold(SYS_renameat, [](const velo_test::HeldCall &call) {
          kill(call.pid, SIGKILL);
        });
        if (!hold.ok()) _exit(91);
        replace_f(d, "killed");
        _exit(92);
      });
      if (killed.exit_code == 91) _exit(91);
      // The leftover read, as a backup or a search would.
      printf("%s ", velo_test::TempDir::read(path + "/.f.~new~").c_str());
      printf("%d ", replace_f(d, "new"));
      printf("%s ", velo_test::TempDir::read(path + "/f").c_str());
      struct stat st;
      if (stat((path + "/f").c_str(), &st) != 0) _exit(79);
      printf("%o %d", unsigned(st.st_mode & 07777), st.st_atim.tv_sec < 2147483000L);
      std::vector<std::string> names = names_in(path);
      for (const std::string &name : names) printf(" %s", name.c_str());
      fflush(stdout);
      close(d);
      (void)!umount2(path.c_str(), MNT_DETACH);
    });
    if (r.exit_code == 77) VELO_SKIP(mount) << "no mount namespace here";
    ASSERT_NE(r.exit_code, 91) << "no seccomp filter here";
    EXPECT_EQ(r.out, "killed 0 new 600 1 f") << r.err;
  }
}

// A replacement that keeps the old file's access carries its owner, group,
// mode, ACL and extended attributes to the new file, and drops what the
// new one got that the old one lacks (a folder's default ACL), the user's
// own sticky bit too (the mark is a name's, never the file's); where one
// cannot be given, nothing is placed (kAccess) and the old file stays.
TEST(UserfileReplace, KeepsTheOldFilesAccessOrIsNotPlaced) {
  const struct {
    const char *name;
    bool folder_default_acl;
    bool refuse_attributes;  // fsetxattr fails
    int error;
    mode_t mode = 0640;
  } cases[] = {{"an ACL and an attribute", false, false, 0},
               {"a folder whose new files get an ACL", true, false, 0},
               {"attributes the new file cannot take", false, true, EPERM},
               {"the user's sticky bit", false, false, 0, 01640}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    velo_test::TempDir dir;
    const std::string f = dir.write("f", "old");
    ASSERT_EQ(chmod(f.c_str(), c.mode), 0);
    if (!velo_test::grant_access(f, 65534, 4)) VELO_SKIP(mount) << "no ACLs in " << dir.path();
    ASSERT_EQ(setxattr(f.c_str(), "user.kept", "yes", 3, 0), 0);
    if (c.folder_default_acl) {
      // The folder's default ACL: what the old file has, for every new file.
      char acl[64];
      ssize_t n = getxattr(f.c_str(), "system.posix_acl_access", acl, sizeof acl);
      ASSERT_GT(n, 0);
      ASSERT_EQ(removexattr(f.c_str(), "system.posix_acl_access"), 0);
      ASSERT_EQ(setxattr(dir.path().c_str(), "system.posix_acl_default", acl, size_t(n), 0), 0);
    }
    const std::string before = velo_test::access_of(f);
    struct stat old;
    ASSERT_EQ(stat(f.c_str(), &old), 0);
    int d = open(dir.path().c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    velo_test::ChildResult r = velo_test::run_in_child([d, &c] {
      if (c.refuse_attributes && !velo_test::fail_syscall(SYS_fsetxattr, EPERM)) _exit(91);
      userfile::Replacement how;
      how.keep_access = true;
      userfile::Step step = userfile::Step::kMake;
      int error = userfile::replace(d, "f", "new", 3, how, &step);
      printf("%d %d", error, int(step));
    });
    close(d);
    ASSERT_NE(r.exit_code, 91) << "no seccomp filter here";
    const int step = int(c.error ? userfile::Step::kAccess : userfile::Step::kPlace);
    EXPECT_EQ(r.out, std::to_string(c.error) + " " + std::to_string(step));
    EXPECT_EQ(velo_test::TempDir::read(f), c.error ? "old" : "new");
    EXPECT_EQ(velo_test::access_of(f), before);
    EXPECT_EQ(names_in(dir.path()), std::vector<std::string>{"f"});
  }
}

}  // namespace
