// The preferences save's lock and writing (g_prefx.cpp), against a real
// ~/.xtarsel in a temporary HOME with tools as processes of their own: each
// save waits its turn in the kernel's queue (under the file server's lock
// rule too), a lock that cannot be had is no lock held, nothing at the
// lock's name is opened unless it is the user's own file, no file of the
// user's beside is touched, and a file another program emptied a moment
// ago is looked at again.
#include <gtest/gtest.h>
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "gutl.h"
#include "gutl_test_support.h"
#include "support/child_process.h"
#include "support/proc_state.h"
#include "support/second_account.h"
#include "support/skip.h"
#include "support/syscall_fault.h"
#include "support/tempdir.h"
#include "userfile.h"

// The file server's rule, when set (in a tool's process): an exclusive
// flock through a descriptor not open for writing fails EBADF, as where
// flock is emulated by byte-range locks.
bool g_nfs_lock_rule = false;

extern "C" int flock(int fd, int operation) {
  if (g_nfs_lock_rule && (operation & LOCK_EX) && (fcntl(fd, F_GETFL) & O_ACCMODE) == O_RDONLY) {
    errno = EBADF;
    return -1;
  }
  return int(syscall(SYS_flock, fd, operation));
}

namespace {

using gutl_test::row;

class GutlPrefx : public GutlTest {
 protected:
  std::string file() const { return home_.file(".xtarsel"); }
  std::string read_file() const { return velo_test::TempDir::read(file()); }

  // A tool of its own: sets each class's item n to value and saves, saves
  // times over; its exit status is how many saves were refused (127: it
  // could not start).
  pid_t tool(std::vector<std::string> classes, int value, int saves = 1) const {
    fflush(nullptr);
    pid_t pid = fork();
    if (pid != 0) return pid;
    setsid();
    // Not the locks this process holds.
    syscall(SYS_close_range, 3, ~0U, 0);
    if (setenv("HOME", home_.path().c_str(), 1) != 0 ||
        freopen("/dev/null", "r", stdin) == nullptr || freopen("/dev/null", "w", stdout) == nullptr)
      _exit(127);
    int refused = 0;
    for (int i = 0; i < saves; ++i) {
      for (const std::string &c : classes) gutl_pref_set(c.c_str(), "n", value + i);
      refused += gutl_pref_write() != 0;
    }
    _exit(refused);
  }

  // How a tool ended: its refusals, or 128 + the signal that ended it.
  static int ended(pid_t pid) {
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }

  // Holds the user's lock as a save of the user's would, until the object
  // goes.
  struct HeldLock {
    explicit HeldLock(const std::string &path)
        : fd(open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600)) {
      if (fd < 0 || flock(fd, LOCK_EX) != 0) ADD_FAILURE() << "lock: " << strerror(errno);
    }
    ~HeldLock() { close(fd); }
    int fd;
  };

  velo_test::TempDir home_;
};

// A save comes while another save of the user's holds the lock (the test
// holds it, for as long as a 30 s save would): it waits in the kernel's
// queue, in the lock call itself, which has no bound, and lands once the
// lock is let go; under the file server's rule too, where a lock taken
// through a read-only descriptor fails and was taken as held. A signal that
// ends a tool ends it there at once, the file untouched.
TEST_F(GutlPrefx, ASaveWaitsItsTurnInTheKernel) {
  const struct {
    const char *name;
    bool nfs_rule;
  } cases[] = {{"a local file system", false}, {"the file server's lock rule", true}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    home_.write(".xtarsel", "# keep\n");
    g_nfs_lock_rule = c.nfs_rule;
    std::vector<pid_t> tools;
    {
      HeldLock held(home_.file(".xtarsel.lock"));
      tools = {tool({"P"}, 5), tool({"Q"}, 5), tool({"R"}, 5)};
      for (pid_t t : tools) EXPECT_TRUE(velo_test::WaitInSyscall(t, SYS_flock)) << "not queued";
      kill(tools[2], SIGTERM);
      EXPECT_EQ(ended(tools[2]), 128 + SIGTERM);
      EXPECT_EQ(read_file(), "# keep\n");
    }
    g_nfs_lock_rule = false;
    EXPECT_EQ(ended(tools[0]), 0);
    EXPECT_EQ(ended(tools[1]), 0);
    std::string text = read_file();
    EXPECT_TRUE(text == "# keep\nP.n: 5\nQ.n: 5\n" || text == "# keep\nQ.n: 5\nP.n: 5\n") << text;
  }
}

// A lock call that fails for any reason but "held by another" is no lock
// held: the save is refused (message 29, answer 1), the file as it was. A
// home whose file system keeps no locks is never saved to.
TEST_F(GutlPrefx, ALockThatFailsRefusesTheSave) {
  for (int error : {ENOLCK, EIO, EBADF}) {
    SCOPED_TRACE(strerror(error));
    home_.write(".xtarsel", "A.n: 1\n");
    velo_test::ChildResult r = velo_test::run_in_child(
        [error] {
          if (!velo_test::fail_syscall(SYS_flock, error)) _exit(91);
          setsid();
          if (freopen("/dev/null", "r", stdin) == nullptr) _exit(90);
          gutl_pref_set("A", "x", 2);
          printf("%d", gutl_pref_write());
        },
        {{"HOME", home_.path().c_str()}});
    ASSERT_NE(r.exit_code, 91) << "no seccomp filter here";
    EXPECT_EQ(r.out, "1");
    EXPECT_NE(r.err.find(row(29)), std::string::npos) << r.err;
    EXPECT_EQ(read_file(), "A.n: 1\n");
  }
}

// Many tools saving a large file at once, each twice: each waits its turn,
// none is refused, every change lands.
TEST_F(GutlPrefx, SixteenToolsSavingAnEightMegabyteFile) {
  std::string text;
  const std::string comment = "# " + std::string(1021, 'c') + "\n";
  while (text.size() < (size_t(8) << 20)) text += comment;
  home_.write(".xtarsel", text);
  std::vector<pid_t> tools;
  for (int t = 0; t < 16; ++t) tools.push_back(tool({"T" + std::to_string(t)}, 1, 2));
  for (pid_t t : tools) EXPECT_EQ(ended(t), 0);
  std::string now = read_file();
  EXPECT_EQ(now.compare(0, text.size(), text), 0);
  for (int t = 0; t < 16; ++t)
    EXPECT_NE(now.find("T" + std::to_string(t) + ".n: 2\n"), std::string::npos) << t;
}

// Another account's file at the lock's name, in a home anybody may add
// names to: the saves take the file's own lock instead, in the kernel's
// queue, and none is refused.
TEST_F(GutlPrefx, AnotherAccountsFileAtTheLocksNameRefusesNoSave) {
  velo_test::Account other;
  std::string why;
  if (!velo_test::second_account(&other, &why)) VELO_SKIP(second_account) << why;
  chmod(home_.path().c_str(), 01777);
  home_.write(".xtarsel", "# keep\n");
  const std::string lock = home_.write(".xtarsel.lock", "");
  ASSERT_EQ(chown(lock.c_str(), other.uid, other.gid), 0);
  chmod(lock.c_str(), 0600);
  std::vector<pid_t> tools;
  for (int t = 0; t < 10; ++t) tools.push_back(tool({"T" + std::to_string(t)}, 1, 200));
  for (pid_t t : tools) EXPECT_EQ(ended(t), 0);
  std::string now = read_file();
  for (int t = 0; t < 10; ++t)
    EXPECT_NE(now.find("T" + std::to_string(t) + ".n: 200\n"), std::string::npos) << t;
  chmod(home_.path().c_str(), 0755);
}

// Whatever is at the lock's name and is not the user's own regular file
// is never opened (a FIFO opened wakes the writer waiting at it), and the
// save still lands.
TEST_F(GutlPrefx, NothingAtTheLocksNameIsOpenedButTheUsersOwnFile) {
  velo_test::Account other;
  std::string why;
  const bool have_other = velo_test::second_account(&other, &why);
  const std::string lock = home_.file(".xtarsel.lock");
  const struct {
    const char *name;
    bool needs_other;
    std::function<bool()> plant;
  } cases[] = {
      {"the user's FIFO", false, [&] { return mkfifo(lock.c_str(), 0600) == 0; }},
      {"another account's FIFO", true,
       [&] { return mkfifo(lock.c_str(), 0666) == 0 && chown(lock.c_str(), other.uid, other.gid) == 0; }},
      {"another account's file", true, [&] {
         home_.write(".xtarsel.lock", "");
         return chown(lock.c_str(), other.uid, other.gid) == 0;
       }},
  };
  std::string skipped;
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    if (c.needs_other && !have_other) {
      skipped += std::string(skipped.empty() ? "" : ", ") + c.name;
      continue;
    }
    unlink(lock.c_str());
    home_.write(".xtarsel", "A.n: 1\n");
    ASSERT_TRUE(c.plant());
    int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(inotify_add_watch(watch, lock.c_str(), IN_OPEN), 0);
    EXPECT_EQ(ended(tool({"A"}, 2)), 0);
    char events[4096];
    EXPECT_LT(read(watch, events, sizeof events), 0) << "the lock's name was opened";
    close(watch);
    EXPECT_EQ(read_file(), "A.n: 2\n");
  }
  if (!skipped.empty()) VELO_SKIP(second_account) << why << " (" << skipped << ")";
}

// The user's own files beside the preferences, named as the user chose,
// stay as they are whatever a save does.
TEST_F(GutlPrefx, TheUsersFilesBesideStay) {
  const std::vector<std::string> names = {".xtarsel.20241217", ".xtarsel.original",
                                          ".xtarsel.defaults", ".xtarsel.previous",
                                          ".xtarsel~", ".xtarsel.bak", "..xtarsel.~new~"};
  home_.write(".xtarsel", "A.n: 1\n");
  for (const std::string &name : names) home_.write(name, "mine: " + name + "\n");
  for (int value : {2, 3}) EXPECT_EQ(ended(tool({"A"}, value)), 0);
  EXPECT_EQ(read_file(), "A.n: 3\n");
  for (const std::string &name : names)
    EXPECT_EQ(velo_test::TempDir::read(home_.file(name)), "mine: " + name + "\n") << name;
  std::vector<std::string> entries;
  DIR *d = opendir(home_.path().c_str());
  while (struct dirent *e = readdir(d)) entries.push_back(e->d_name);
  closedir(d);
  EXPECT_EQ(entries.size(), names.size() + 4) << "., .., the file, its lock and the user's";
}

// A save never lists the folder (what a killed save may leave has a name
// of its own), so that its cost does not grow with the home's entries:
// with the new file's name taken by nothing, and by what a killed save
// left there, which the save removes.
TEST_F(GutlPrefx, ASaveNeverListsTheFolder) {
  for (bool left : {false, true}) {
    SCOPED_TRACE(left ? "what a killed save left" : "nothing beside");
    home_.write(".xtarsel", "A.n: 1\n");
    if (left) {
      // As a killed save leaves it: its own, marked.
      const std::string leftover = home_.write("..xtarsel.~new~", "A.n: 9\n");
      const struct timespec marked[2] = {{userfile::kNewFileMark, 0}, {0, UTIME_OMIT}};
      ASSERT_EQ(chmod(leftover.c_str(), 0600), 0);
      ASSERT_EQ(utimensat(AT_FDCWD, leftover.c_str(), marked, 0), 0);
    }
    velo_test::ChildResult r = velo_test::run_in_child(
        [] {
          setsid();
          if (freopen("/dev/null", "r", stdin) == nullptr) _exit(90);
          std::atomic<int> listed{0};
          int answer;
          {
            velo_test::SyscallHold hold(SYS_getdents64, [&listed](const velo_test::HeldCall &) { ++listed; });
            if (!hold.ok()) _exit(91);
            gutl_pref_set("A", "n", 2);
            answer = gutl_pref_write();
          }
          printf("%d %d", answer, listed.load());
        },
        {{"HOME", home_.path().c_str()}});
    ASSERT_NE(r.exit_code, 91) << "no seccomp filter here";
    EXPECT_EQ(r.out, "0 0") << r.err;
    EXPECT_EQ(read_file(), "A.n: 2\n");
    EXPECT_FALSE(std::filesystem::exists(home_.file("..xtarsel.~new~")));
  }
}

// Another program rewrites the file in place without a lock (a shell's >:
// it empties the file, then writes it): a save that finds it emptied a
// moment ago waits for it to fill rather than write its own item alone.
TEST_F(GutlPrefx, AFileEmptiedAMomentAgoIsLookedAtAgain) {
  std::string lines;
  for (int i = 0; i < 53; ++i) lines += "L" + std::to_string(i) + ".n: " + std::to_string(i) + "\n";
  home_.write(".xtarsel", "");
  pid_t saver = tool({"B"}, 2);
  EXPECT_TRUE(velo_test::WaitInSyscall(saver, SYS_clock_nanosleep))
      << "the save did not wait for the file";
  int fd = open(file().c_str(), O_WRONLY);
  ASSERT_EQ(write(fd, lines.data(), lines.size()), ssize_t(lines.size()));
  close(fd);
  EXPECT_EQ(ended(saver), 0);
  EXPECT_EQ(read_file(), lines + "B.n: 2\n");
}


// A program that takes no lock changes the file all the time (an editor
// replacing it by a rename every 5 ms, a program appending every
// millisecond), for a few seconds: each save starts again over what is
// there now for as long as the other program keeps changing it, and every
// save lands. (A save slower than the other program's pace lands once it
// pauses: the file appended to grows with every change.)
TEST_F(GutlPrefx, SavesLandAgainstAProgramChangingTheFileWithoutALock) {
  const struct {
    const char *name;
    bool rename;
    int every_us;
    int changes;  // how many the other program makes before it stops
    int saves;
  } cases[] = {{"an editor renaming every 5 ms", true, 5000, 600, 200},
               {"a program appending every millisecond", false, 1000, 3000, 20}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    home_.write(".xtarsel", "# keep\n");
    const std::string path = file(), copy = home_.file(".xtarsel.ed");
    fflush(nullptr);
    pid_t rival = fork();
    if (rival == 0) {
      for (int i = 0; i < c.changes; ++i) {
        if (c.rename) {
          std::string text = velo_test::TempDir::read(path);
          int fd = open(copy.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
          if (fd < 0 || write(fd, text.data(), text.size()) != ssize_t(text.size())) _exit(1);
          close(fd);
          rename(copy.c_str(), path.c_str());
        } else {
          std::string line = "X.a: " + std::to_string(i) + "\n";
          int fd = open(path.c_str(), O_WRONLY | O_APPEND);
          if (fd < 0 || write(fd, line.data(), line.size()) != ssize_t(line.size())) _exit(1);
          close(fd);
        }
        usleep(useconds_t(c.every_us));
      }
      _exit(0);
    }
    pid_t saver = tool({"T"}, 1, c.saves);
    EXPECT_EQ(ended(saver), 0) << "saves refused";
    kill(rival, SIGKILL);
    const int rival_ended = ended(rival);
    EXPECT_TRUE(rival_ended == 0 || rival_ended == 128 + SIGKILL) << rival_ended;
    if (!c.rename)
      EXPECT_NE(read_file().find("T.n: " + std::to_string(c.saves) + "\n"), std::string::npos);
    EXPECT_EQ(read_file().rfind("# keep\n", 0), 0u);
  }
}

}  // namespace
