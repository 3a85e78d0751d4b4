// The unit that writes a user's file (userfile.h): the write's own signals
// are its failure, never the process's end, while every other signal waits
// and is delivered after; a lock file that is not the user's alone is no
// lock; a new file leaves nothing behind on any path.
#include <gtest/gtest.h>
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <functional>
#include <string>
#include <vector>

#include "support/child_process.h"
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

bool make(const std::string &path, mode_t mode) {
  int fd = open(path.c_str(), O_CREAT | O_WRONLY, mode);
  return fd >= 0 && fchmod(fd, mode) == 0 && close(fd) == 0;
}

TEST(UserfilePrivateLock, OnlyTheUsersOwnFileIsALock) {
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
       }, ELOOP},
      {"another account's", [&lock] {
         return make(lock, 0600) && chown(lock.c_str(), 65534, 65534) == 0;
       }, EPERM},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    for (const std::string &name : names_in(dir.path())) unlink(dir.file(name).c_str());
    if (!c.plant()) continue;  // giving a file away needs root
    userfile::PrivateLock taken;
    EXPECT_EQ(taken.take(lock, LOCK_EX, true, 0), c.error);
  }
}

// Made, written and closed without a name, or named and never renamed: the
// directory holds nothing of it after.
TEST(UserfileNewFile, LeavesNothingUnlessRenamed) {
  velo_test::TempDir dir;
  int d = open(dir.path().c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  for (bool named : {false, true}) {
    SCOPED_TRACE(named ? "named" : "without a name");
    {
      userfile::NewFile file(d, ".f.");
      int fd = file.make();
      ASSERT_GE(fd, 0);
      EXPECT_EQ(userfile::write_all(fd, "text", 4), 0);
      bool in_place = false;
      if (named) {
        EXPECT_EQ(file.give_name("f", false, &in_place), 0);
        EXPECT_EQ(names_in(dir.path()).size(), 1u);
        EXPECT_TRUE(userfile::NewFile::left_behind(".f.", names_in(dir.path())[0]));
      }
      EXPECT_EQ(file.close_with(0), 0);
    }
    EXPECT_TRUE(names_in(dir.path()).empty());
  }
  close(d);
  EXPECT_FALSE(userfile::NewFile::left_behind(".f.", ".f.lock"));
  EXPECT_FALSE(userfile::NewFile::left_behind(".f.", ".f.abcdefg/"));
}

}  // namespace
