// The preferences save's lock and writing (g_prefx.cpp), against a real
// ~/.xtarsel in a temporary HOME with tools as processes of their own: each
// save waits its turn in the kernel's queue (under the file server's lock
// rule too), a lock that cannot be had is no lock held, nothing at the
// lock's name is opened unless it is the user's own file, no file of the
// user's beside is touched, and a file another program emptied a moment
// ago is looked at again. Beside the user's own tools: root with the
// user's HOME, a process without /proc, a rewriter that pauses, writes on a
// file system of 1-second timestamps, a home without locks, a query while
// a save holds the turn.
#include <gtest/gtest.h>
#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/file.h>
#include <sched.h>
#include <sys/inotify.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <grp.h>
#include <random>
#include <functional>
#include <memory>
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
#include "support/wait.h"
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

// At the save's next read of the file (g_pref_test.cpp), and at each of
// its waits for the file to change (a watch set up, a sleep): another
// program's moves at those moments.
extern std::function<void()> g_at_read;
std::function<void()> g_while_waiting;

extern "C" int inotify_add_watch(int fd, const char *path, uint32_t mask) {
  if (g_while_waiting) g_while_waiting();
  return int(syscall(SYS_inotify_add_watch, fd, path, mask));
}

extern "C" int nanosleep(const struct timespec *wait, struct timespec *left) {
  if (g_while_waiting) g_while_waiting();
  return int(syscall(SYS_nanosleep, wait, left));
}

namespace {

using gutl_test::row;

// How a saver runs: as another account, or without /proc.
struct As {
  bool account = false;
  uid_t uid = 0;
  gid_t gid = 0;
  bool no_proc = false;
};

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

  // A tool of its own that saves `saves` times, each save a new item of its
  // class (cls.i<k>: k + 100), so that a save answered 0 and then lost shows as
  // its item missing; its exit status is how many saves were refused (127:
  // it could not start).
  pid_t saver(const std::string &cls, int saves, const As &as = {}) const {
    fflush(nullptr);
    pid_t pid = fork();
    if (pid != 0) return pid;
    setsid();
    syscall(SYS_close_range, 3, ~0U, 0);
    if (as.no_proc &&
        (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
         umount2("/proc", MNT_DETACH) != 0 || access("/proc/self", F_OK) == 0))
      _exit(126);
    if (as.account && (setgroups(0, nullptr) != 0 || setresgid(as.gid, as.gid, as.gid) != 0 ||
                       setresuid(as.uid, as.uid, as.uid) != 0))
      _exit(127);
    if (setenv("HOME", home_.path().c_str(), 1) != 0 ||
        freopen("/dev/null", "r", stdin) == nullptr || freopen("/dev/null", "w", stdout) == nullptr)
      _exit(127);
    int refused = 0;
    for (int k = 1; k <= saves; ++k) {
      gutl_pref_set(cls.c_str(), ("i" + std::to_string(k)).c_str(), k + 100);
      refused += gutl_pref_write() != 0;
    }
    _exit(std::min(refused, 120));
  }

  // How many of a saver's items the file lacks.
  int lost(const std::string &text, const std::string &cls, int saves) const {
    int missing = 0;
    for (int k = 1; k <= saves; ++k)
      missing += text.find(cls + ".i" + std::to_string(k) + ": " + std::to_string(k + 100) + "\n") ==
                 std::string::npos;
    return missing;
  }

  velo_test::TempDir home_;
};

// A save comes while another save of the user's holds the turn (the test
// holds it, for as long as a 30 s save would): it waits in the kernel's
// queue, in the lock call itself, which has no bound, and lands once the
// turn is let go; under the file server's lock rule too, where a lock
// taken through a read-only descriptor fails and was taken as held. The
// turn held is the home's lock, or the file's own record lock held for
// writing (as a save on it holds it), the file group-writable (umask 002):
// waited for by a save in the home's turn, and by one on the file's lock
// (the lock's name taken by the user's FIFO). A signal that ends a tool
// ends it there at once, the file untouched.
TEST_F(GutlPrefx, ASaveWaitsItsTurnInTheKernel) {
  const struct {
    const char *name;
    bool nfs_rule;
    bool file_lock;       // the file's record lock held, not the home's
    bool no_home_lock;    // the tools cannot have the home's lock
  } cases[] = {{"a local file system", false, false, false},
               {"the file server's lock rule", true, false, false},
               {"the file's lock held, the home's turn", false, true, false},
               {"the file's lock held, no home's lock", false, true, true}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    unlink(home_.file(".xtarsel.lock").c_str());
    if (c.no_home_lock) {
      ASSERT_EQ(mkfifo(home_.file(".xtarsel.lock").c_str(), 0600), 0);
    }
    ASSERT_EQ(chmod(home_.write(".xtarsel", "# keep\n").c_str(), 0664), 0);
    g_nfs_lock_rule = c.nfs_rule;
    std::vector<pid_t> tools;
    {
      std::unique_ptr<HeldLock> home_lock;
      int file_lock = -1;
      if (c.file_lock) {
        file_lock = open(file().c_str(), O_RDWR | O_CLOEXEC);
        struct flock whole = {};
        whole.l_type = F_WRLCK;
        whole.l_whence = SEEK_SET;
        ASSERT_EQ(fcntl(file_lock, F_OFD_SETLK, &whole), 0) << strerror(errno);
      } else {
        home_lock.reset(new HeldLock(home_.file(".xtarsel.lock")));
      }
      // The first on the lock held; in the home's turn, the others behind
      // it on the home's lock.
      tools = {tool({"P"}, 5)};
      EXPECT_TRUE(velo_test::WaitInSyscall(tools[0], c.file_lock ? SYS_fcntl : SYS_flock))
          << "not queued";
      tools.push_back(tool({"Q"}, 5));
      tools.push_back(tool({"R"}, 5));
      for (size_t t = 1; t < tools.size(); ++t)
        EXPECT_TRUE(velo_test::WaitInSyscall(tools[t], c.no_home_lock ? SYS_fcntl : SYS_flock))
            << "not queued";
      kill(tools[2], SIGTERM);
      EXPECT_EQ(ended(tools[2]), 128 + SIGTERM);
      EXPECT_EQ(read_file(), "# keep\n");
      if (file_lock >= 0) close(file_lock);
    }
    g_nfs_lock_rule = false;
    EXPECT_EQ(ended(tools[0]), 0);
    EXPECT_EQ(ended(tools[1]), 0);
    std::string text = read_file();
    EXPECT_TRUE(text == "# keep\nP.n: 5\nQ.n: 5\n" || text == "# keep\nQ.n: 5\nP.n: 5\n") << text;
  }
}

// A lock call that fails for any reason but "held by another" or "no
// locks here" is no lock held: the save is refused (message 29, answer 1),
// the file as it was. A home whose file system keeps no locks (an NFS
// client whose lock manager cannot be reached) saves as the first tools
// did, guarded by its last look.
TEST_F(GutlPrefx, ALockThatFailsRefusesTheSaveAHomeWithoutLocksSaves) {
  const struct {
    int error;
    const char *out;
    const char *file;
  } cases[] = {{ENOLCK, "0", "A.n: 1\nA.x: 2\n"}, {EIO, "1", "A.n: 1\n"}, {EBADF, "1", "A.n: 1\n"}};
  for (const auto &c : cases) {
    SCOPED_TRACE(strerror(c.error));
    home_.write(".xtarsel", "A.n: 1\n");
    velo_test::ChildResult r = velo_test::run_in_child(
        [&c] {
          if (!velo_test::fail_syscall(SYS_flock, c.error) ||
              !velo_test::fail_syscall(SYS_fcntl, c.error, velo_test::SyscallArg{1, F_OFD_SETLK}))
            _exit(91);
          setsid();
          if (freopen("/dev/null", "r", stdin) == nullptr) _exit(90);
          gutl_pref_set("A", "x", 2);
          printf("%d", gutl_pref_write());
        },
        {{"HOME", home_.path().c_str()}});
    ASSERT_NE(r.exit_code, 91) << "no seccomp filter here";
    EXPECT_EQ(r.out, c.out) << r.err;
    EXPECT_EQ(r.err.find(row(29)) != std::string::npos, c.out[0] == '1') << r.err;
    EXPECT_EQ(read_file(), c.file);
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
                                          ".xtarsel~", ".xtarsel.bak", "..xtarsel.~new~",
                                          "..xtarsel.~new~aB3dE9"};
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
      // As a killed save leaves it: its own, marked (the sticky bit).
      const std::string leftover = home_.write("..xtarsel.~new~", "A.n: 9\n");
      ASSERT_EQ(chmod(leftover.c_str(), 01600), 0);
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
// The lines come as the save starts to watch the file.
TEST_F(GutlPrefx, AFileEmptiedAMomentAgoIsLookedAtAgain) {
  std::string lines;
  for (int i = 0; i < 53; ++i) lines += "L" + std::to_string(i) + ".n: " + std::to_string(i) + "\n";
  home_.write(".xtarsel", "");
  const std::string path = file();
  velo_test::ChildResult r = velo_test::run_in_child(
      [&lines, &path] {
        setsid();
        if (freopen("/dev/null", "r", stdin) == nullptr) _exit(90);
        std::atomic<int> watched{0};
        int answer;
        {
          velo_test::SyscallHold hold(SYS_inotify_add_watch, [&](const velo_test::HeldCall &) {
            if (watched++ != 0) return;
            int fd = open(path.c_str(), O_WRONLY | O_CLOEXEC);
            if (fd < 0 || write(fd, lines.data(), lines.size()) != ssize_t(lines.size())) _exit(92);
            close(fd);
          });
          if (!hold.ok()) _exit(91);
          gutl_pref_set("B", "n", 2);
          answer = gutl_pref_write();
        }
        printf("%d %d", answer, watched.load() > 0);
      },
      {{"HOME", home_.path().c_str()}});
  ASSERT_NE(r.exit_code, 91) << "no seccomp filter here";
  EXPECT_EQ(r.out, "0 1") << r.err;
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
    if (!c.rename) {
      EXPECT_NE(read_file().find("T.n: " + std::to_string(c.saves) + "\n"), std::string::npos);
    }
    EXPECT_EQ(read_file().rfind("# keep\n", 0), 0u);
  }
}

// Every process that saves into a home takes the turn the home owner's
// tools take: root running a tool with the user's HOME (sudo -E), a
// process without /proc (a chroot, a sandbox), and another account of the
// user's group with the user's HOME, the file group-writable (it cannot
// open the user's lock: the two take turns on the file's own lock), each
// saving hundreds of times beside the user's own tool: every save answered
// 0 is in the file. Root's first save in a home without the file makes it,
// and the lock, the user's: the user's saves go on.
TEST_F(GutlPrefx, EveryProcessSavingIntoAHomeTakesItsTurn) {
  velo_test::Account user;
  std::string why;
  const bool have_user = velo_test::second_account(&user, &why);
  const struct {
    const char *name;
    bool needs_user;  // the home is the second account's, its tool runs as it
    As other;         // how the other tool runs
  } cases[] = {
      {"root with the user's HOME", true, {}},
      {"a process without /proc", false, {false, 0, 0, true}},
      {"another account of the user's group", true, {true, 65534, user.gid, false}},
  };
  constexpr int kSaves = 200;
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    if (c.needs_user && !have_user) continue;
    for (const char *name : {".xtarsel", ".xtarsel.lock"}) unlink(home_.file(name).c_str());
    As own;
    if (c.needs_user) {
      own = {true, user.uid, user.gid, false};
      ASSERT_EQ(chown(home_.path().c_str(), user.uid, user.gid), 0);
      // Root's first save, in a home without the file.
      EXPECT_EQ(ended(saver("R0", 1)), 0);
      for (const char *name : {".xtarsel", ".xtarsel.lock"}) {
        struct stat st;
        ASSERT_EQ(stat(home_.file(name).c_str(), &st), 0) << name;
        EXPECT_EQ(st.st_uid, user.uid) << name;
      }
      if (c.other.account) {
        ASSERT_EQ(chmod(home_.path().c_str(), 0750), 0);
        ASSERT_EQ(chmod(file().c_str(), 0660), 0);
      }
    } else {
      home_.write(".xtarsel", "# keep\n");
    }
    pid_t mine = saver("U", kSaves, own), other = saver("O", kSaves, c.other);
    EXPECT_EQ(ended(mine), 0);
    const int other_ended = ended(other);
    if (other_ended == 126) VELO_SKIP(mount) << "no mount namespace without /proc";
    EXPECT_EQ(other_ended, 0);
    const std::string text = read_file();
    EXPECT_EQ(lost(text, "U", kSaves), 0);
    EXPECT_EQ(lost(text, "O", kSaves), 0);
    struct stat st;
    ASSERT_EQ(stat(file().c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, c.needs_user ? user.uid : geteuid());
    ASSERT_EQ(chown(home_.path().c_str(), geteuid(), getegid()), 0);
  }
  if (!have_user) VELO_SKIP(second_account) << why;
}

// Another account (not root) saving with the user's HOME, in a home the
// user's group may write: it can give nothing it makes to the user, so it
// makes nothing there (neither the file nor the lock, which the user's own
// saves would then find another account's), and writes only a file of the
// user's it may write, in place, the owner kept. The user's saves go on in
// the home's turn.
TEST_F(GutlPrefx, AnotherAccountsSaveLeavesNothingOfItsOwnInTheHome) {
  velo_test::Account user;
  std::string why;
  if (!velo_test::second_account(&user, &why)) VELO_SKIP(second_account) << why;
  const struct {
    const char *name;
    const char *text;  // the user's file (nullptr: none)
    mode_t mode;
    int answer;        // the other account's save
    const char *after;  // the file after it (nullptr: none)
  } cases[] = {
      {"no file", nullptr, 0, 1, nullptr},
      {"a file the group may write", "# keep\n", 0660, 0, "# keep\nO.i1: 101\n"},
      {"a file only the user may write", "# keep\n", 0644, 1, "# keep\n"},
  };
  const As other = {true, 65534, user.gid, false};
  const As own = {true, user.uid, user.gid, false};
  ASSERT_EQ(chown(home_.path().c_str(), user.uid, user.gid), 0);
  ASSERT_EQ(chmod(home_.path().c_str(), 0770), 0);
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    for (const char *name : {".xtarsel", ".xtarsel.lock"}) unlink(home_.file(name).c_str());
    if (c.text != nullptr) {
      home_.write(".xtarsel", c.text);
      ASSERT_EQ(chown(file().c_str(), user.uid, user.gid), 0);
      ASSERT_EQ(chmod(file().c_str(), c.mode), 0);
    }
    EXPECT_EQ(ended(saver("O", 1, other)), c.answer);
    struct stat st;
    if (c.after == nullptr) {
      EXPECT_NE(stat(file().c_str(), &st), 0) << "made, owner " << st.st_uid;
    } else {
      EXPECT_EQ(read_file(), c.after);
      ASSERT_EQ(stat(file().c_str(), &st), 0);
      EXPECT_EQ(st.st_uid, user.uid);
      EXPECT_EQ(st.st_mode & 07777, c.mode);
    }
    if (stat(home_.file(".xtarsel.lock").c_str(), &st) == 0) {
      EXPECT_EQ(st.st_uid, user.uid) << "the lock";
    }
    // The user's own save, in the home's turn.
    EXPECT_EQ(ended(saver("U", 1, own)), 0);
    ASSERT_EQ(stat(home_.file(".xtarsel.lock").c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, user.uid) << "the lock";
    ASSERT_EQ(stat(file().c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, user.uid);
  }
  ASSERT_EQ(chown(home_.path().c_str(), geteuid(), getegid()), 0);
  ASSERT_EQ(chmod(home_.path().c_str(), 0700), 0);
}

// A program that rewrites the file in place without a lock: it reads it,
// empties it, flushes, pauses (up to 50 ms), writes back what it read and
// pauses a moment (up to 3 ms), over and over, while a tool saves. No save
// takes the emptied file for the file (which the rewriter would then carry
// on with): every line stays.
TEST_F(GutlPrefx, APausingRewriterNeverLosesTheLines) {
  std::string lines;
  for (int i = 0; i < 43; ++i) lines += "L" + std::to_string(i) + ".n: " + std::to_string(i) + "\n";
  home_.write(".xtarsel", lines);
  const std::string path = file();
  fflush(nullptr);
  int stop[2];
  ASSERT_EQ(pipe(stop), 0);
  pid_t rewriter = fork();
  if (rewriter == 0) {
    close(stop[1]);
    std::minstd_rand pause(7);
    // The rewriter's own pauses, cut short once the test has seen its end:
    // true when it has.
    auto paused = [&](long us) {
      struct pollfd ended = {stop[0], POLLIN, 0};
      const struct timespec span = {0, us * 1000};
      return ppoll(&ended, 1, &span, nullptr) != 0;
    };
    for (bool last = false; !last;) {
      int fd = open(path.c_str(), O_RDWR | O_CLOEXEC);
      std::string text = velo_test::TempDir::read(path);
      if (fd < 0 || ftruncate(fd, 0) != 0 || fsync(fd) != 0) _exit(1);
      last = paused(long(pause() % 50000));
      if (pwrite(fd, text.data(), text.size(), 0) != ssize_t(text.size()) || fsync(fd) != 0) _exit(1);
      close(fd);
      last = paused(long(pause() % 300)) || last;  // between rewrites: the file whole
    }
    _exit(0);
  }
  close(stop[0]);
  pid_t tool = saver("B", 100);
  EXPECT_EQ(ended(tool), 0);
  close(stop[1]);
  EXPECT_EQ(ended(rewriter), 0);
  const std::string text = read_file();
  EXPECT_EQ(text.compare(0, lines.size(), lines), 0) << text;
}

// The same rewriter at the worst moments, each reached exactly: it empties
// the file as the save reads it, fills it again while the save waits (or
// watches), and empties it again as the save reads once more; its last
// fill goes into the file it holds open. The save never takes an empty
// read for the file, and so never renames its own line alone over the
// lines the rewriter then writes back.
TEST_F(GutlPrefx, ASaveNeverTakesAFileEmptiedAgainForItsBase) {
  std::string lines;
  for (int i = 0; i < 43; ++i) lines += "L" + std::to_string(i) + ".n: " + std::to_string(i) + "\n";
  home_.write(".xtarsel", lines);
  const std::string path = file();
  velo_test::ChildResult r = velo_test::run_in_child(
      [&lines, &path] {
        setsid();
        if (freopen("/dev/null", "r", stdin) == nullptr) _exit(90);
        int rewriter = open(path.c_str(), O_RDWR | O_CLOEXEC);
        auto empty = [rewriter] {
          if (ftruncate(rewriter, 0) != 0 || fsync(rewriter) != 0) _exit(92);
        };
        auto fill = [rewriter, &lines] {
          if (pwrite(rewriter, lines.data(), lines.size(), 0) != ssize_t(lines.size())) _exit(93);
        };
        // Emptied at the save's first two reads, filled at each wait.
        g_at_read = [&] {
          empty();
          g_at_read = empty;
        };
        g_while_waiting = fill;
        gutl_pref_set("B", "n", 2);
        int answer = gutl_pref_write();
        g_while_waiting = nullptr;
        fill();
        printf("%d", answer);
      },
      {{"HOME", home_.path().c_str()}});
  EXPECT_EQ(r.out, "0") << r.err;
  EXPECT_EQ(read_file(), lines + "B.n: 2\n");
}

// On a file system of 1-second timestamps (ext4 with 128-byte inodes)
// another program's write at the same size within the second of a look
// leaves the file's status as it was: neither the save's last look nor the
// table a tool keeps after its own save takes that status for the text.
// The program writes in place while the save writes its new file (the
// save starts again over it), and after the save, before the next query
// (which reads it). The file system is a loop-mounted image in a mount
// namespace of the child's own.
TEST_F(GutlPrefx, SameSizeWritesOnOneSecondTimestamps) {
  const std::string home = home_.path();
  velo_test::ChildResult r = velo_test::run_in_child([&home] {
    const std::string image = home + ".img";
    const std::string make = "truncate -s 16M '" + image + "' && mkfs.ext4 -q -F -I 128 '" + image +
                             "' >/dev/null 2>&1";
    if (unshare(CLONE_NEWNS) != 0 ||
        mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        system(make.c_str()) != 0 ||
        system(("mount -o loop '" + image + "' '" + home + "' 2>/dev/null").c_str()) != 0)
      _exit(77);
    unlink(image.c_str());
    setenv("HOME", home.c_str(), 1);
    if (freopen("/dev/null", "r", stdin) == nullptr) _exit(90);
    const std::string path = home + "/.xtarsel";
    auto put = [&path](const char *text) {
      FILE *f = fopen(path.c_str(), "w");
      if (f == nullptr || fputs(text, f) < 0 || fclose(f) != 0) _exit(78);
    };
    // Another program's write: X.v's four digits, in place.
    auto other_writes = [&path](const char *digits) {
      int fd = open(path.c_str(), O_WRONLY | O_CLOEXEC);
      if (fd < 0 || lseek(fd, 5, SEEK_SET) != 5 || write(fd, digits, 4) != 4) _exit(79);
      close(fd);
    };
    // Each row starts as a second begins, so that it ends within it. (The
    // row that holds the save's write comes last: a write after its hold
    // fails.)
    auto second_begins = [] {
      struct timespec now;
      clock_gettime(CLOCK_REALTIME, &now);
      const time_t second = now.tv_sec;
      velo_test::Wait("the next second", 2000).every(1).until(
          [&] { return clock_gettime(CLOCK_REALTIME, &now) != 0 || now.tv_sec != second; });
    };
    {
      second_begins();
      put("X.v: 1000\n");
      printf("%d ", gutl_pref_get("X", "v"));
      gutl_pref_set("T", "n", 6);
      printf("%d ", gutl_pref_write());
      other_writes("3000");
      printf("after the save: %d|", gutl_pref_get("X", "v"));
      gutl_test_pref_reset();
    }
    {
      second_begins();
      put("X.v: 1000\n");
      std::atomic<int> writes{0};
      int answer;
      {
        velo_test::SyscallHold hold(SYS_pwrite64, [&](const velo_test::HeldCall &) {
          if (writes++ == 0) other_writes("2000");
        });
        if (!hold.ok()) _exit(91);
        gutl_pref_set("T", "n", 5);
        answer = gutl_pref_write();
      }
      printf("during the save: %d %s", answer, velo_test::TempDir::read(path).c_str());
    }
    fflush(stdout);
    (void)!umount2(home.c_str(), MNT_DETACH);
  });
  if (r.exit_code == 77) VELO_SKIP(mount) << "no ext4 image could be loop-mounted";
  ASSERT_NE(r.exit_code, 91) << "no seccomp filter here";
  EXPECT_EQ(r.out, "1000 0 after the save: 3000|during the save: 0 X.v: 2000\nT.n: 5\n") << r.err;
}

// A query never waits for a save, however long that holds the turn: it
// reads the file as it is (a file placed by rename is whole at every
// instant).
TEST_F(GutlPrefx, AQueryWhileAnotherToolHoldsTheTurnDoesNotWait) {
  home_.write(".xtarsel", "A.x: 1\n");
  HeldLock held(home_.file(".xtarsel.lock"));
  int out[2];
  ASSERT_EQ(pipe(out), 0);
  fflush(nullptr);
  pid_t query = fork();
  if (query == 0) {
    setsid();
    dup2(out[1], 1);
    syscall(SYS_close_range, 3, ~0U, 0);
    if (setenv("HOME", home_.path().c_str(), 1) != 0) _exit(127);
    printf("%d", gutl_pref_get("A", "x"));
    fflush(stdout);
    _exit(0);
  }
  close(out[1]);
  // Its answer, or the query waiting on the lock (then let go, so that it
  // ends).
  char answer[16] = {};
  bool waited = false;
  velo_test::Wait("the query's answer or its wait on the lock", 30000)
      .every(10)
      .waking_on(out[0])
      .until([&] {
        struct pollfd said = {out[0], POLLIN, 0};
        return poll(&said, 1, 0) != 0 || (waited = velo_test::WaitInSyscall(query, SYS_flock, 1));
      });
  EXPECT_FALSE(waited) << "the query waited for the save's turn";
  if (waited) flock(held.fd, LOCK_UN);
  EXPECT_EQ(ended(query), 0);
  EXPECT_GT(read(out[0], answer, sizeof answer - 1), 0);
  EXPECT_STREQ(answer, "1");
  close(out[0]);
}

}  // namespace
