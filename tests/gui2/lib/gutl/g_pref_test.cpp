// Preferences against a real ~/.xtarsel in a temporary HOME
// (g_pref_fixture.h), one child per case where the process's own
// environment matters: values, names, bad lines, pending changes, writes
// that must never lose the old file, the size limit and a full disk, the
// file's mode and links, and the dump. The hooks at a save's write, flush,
// rename and read, which the other preferences tests share, are planted
// here.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <grp.h>
#include <sys/file.h>
#include <sched.h>
#include <sys/inotify.h>
#include <sys/mount.h>
#include <stdio.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/sysmacros.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <dirent.h>

#include <fstream>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "g_pref_fixture.h"
#include "gutl.h"
#include "gutl_test_support.h"
#include "support/child_process.h"
#include "support/file_access.h"
#include "support/file_modes.h"
#include "support/imsg_capture.h"
#include "support/scoped_env.h"
#include "support/second_account.h"
#include "support/skip.h"
#include "support/syscall_fault.h"
#include "support/tempdir.h"
#include "support/wait.h"
#include "sim_test.h"

// What happens at the first write of a save (into its new file, or into the
// file in place), at its first flush and at its first read: set by a case,
// run once, before the library's call goes on. Another program writing the file meanwhile;
// a signal arriving then.
std::function<void()> g_at_write, g_at_flush, g_at_rename, g_at_read;

namespace {

void run_once(std::function<void()> *hook) {
  if (!*hook) return;
  std::function<void()> run = std::move(*hook);
  *hook = nullptr;
  run();
}

}  // namespace

extern "C" ssize_t pwrite(int fd, const void *buf, size_t n, off_t offset) {
  run_once(&g_at_write);
  static auto *real =
      reinterpret_cast<ssize_t (*)(int, const void *, size_t, off_t)>(dlsym(RTLD_NEXT, "pwrite"));
  return real(fd, buf, n, offset);
}

extern "C" int fsync(int fd) {
  run_once(&g_at_flush);
  static auto *real = reinterpret_cast<int (*)(int)>(dlsym(RTLD_NEXT, "fsync"));
  return real(fd);
}

// The save's rename of its new file into place.
extern "C" int renameat(int from_dir, const char *from, int to_dir, const char *to) {
  run_once(&g_at_rename);
  static auto *real =
      reinterpret_cast<int (*)(int, const char *, int, const char *)>(dlsym(RTLD_NEXT, "renameat"));
  return real(from_dir, from, to_dir, to);
}

// Bytes read by pread, the call the library reads the file with: what a
// query costs in reads.
size_t g_bytes_read = 0;

extern "C" ssize_t pread(int fd, void *buf, size_t n, off_t offset) {
  run_once(&g_at_read);
  static auto *real =
      reinterpret_cast<ssize_t (*)(int, void *, size_t, off_t)>(dlsym(RTLD_NEXT, "pread"));
  ssize_t got = real(fd, buf, n, offset);
  if (got > 0) g_bytes_read += size_t(got);
  return got;
}

namespace gutl_pref_test {
namespace {

class GutlPrefValue : public GutlTest {};

TEST_F(GutlPrefValue, TextsTranslateAsTheFileReadsThem) {
  struct Case {
    const char *text;
    bool valid;
    int value;
  };
  const Case cases[] = {
      {"On", true, 1},          {"Off", true, 0},           {"Onwards", true, 1},
      {"on", true, 0},          {"12abc", true, 12},        {"", true, 0},
      {"-3", true, -3},         {"2147483647", true, INT32_MAX},
      {"-2147483648", true, INT32_MIN},                     {"2147483648", false, 0},
      {"-2147483649", false, 0}, {"99999999999999999999", false, 0},
  };
  for (const Case &c : cases) {
    int value = 12345;
    EXPECT_EQ(translate_preference_value(c.text, &value) != 0, c.valid) << c.text;
    if (c.valid) {
      EXPECT_EQ(value, c.value) << c.text;
    }
  }
  int value = 0;
  EXPECT_EQ(translate_preference_value(nullptr, &value), 0);

  const std::pair<int, const char *> written[] = {{0, "Off"}, {1, "On"}, {7, "7"}, {-1, "-1"},
                                                  {INT32_MIN, "-2147483648"}};
  for (const auto &w : written) {
    char buf[16];
    EXPECT_EQ(pref_convert_to_str(w.first, buf), 1);
    EXPECT_STREQ(buf, w.second);
  }
}

TEST_F(GutlPref, ReadsNamesValuesAndReportsBadLines) {
  const std::string longline(1100, 'x');
  write_file("  Tool.sash : 5\n"
             "A.on: On\n"
             "A.off:Off\n"
             "\n"
             "nodot here\n"
             "Cls.nocolon\n"
             "Big.v: 99999999999999999999\n"
             "Big.w: 3\n" +
             longline + "\n" +
             "After.it:\n"
             "A.on: 0\n");
  velo_test::ChildResult r = child([] {
    printf("%d %d %d %d %d %d %d %d %d\n", gutl_pref_get("Tool", "sash "), gutl_pref_get("Tool", "sash"),
           gutl_pref_get("A", "on"), gutl_pref_get("A", "off"), gutl_pref_get("Big", "w"),
           gutl_pref_get("Big", "v"), gutl_pref_get("After", "it"), gutl_pref_get("Cls", "nocolon"),
           gutl_pref_get("None", "x"));
  });
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_EQ(r.out, "5 -1 1 0 3 -1 0 -1 -1\n");  // the first of two A.on counts
  const std::string bad[] = {
      row(30, 4, "\n"),
      row(30, 5, "nodot here\n"),
      row(30, 6, "Cls"),
      row(30, 7, "Big"),
      row(30, 9, longline.substr(0, 1022).c_str()),
      row(30, 10, (longline.substr(1022) + "\n").c_str()),
  };
  for (const std::string &b : bad) EXPECT_TRUE(contains(r.err, b)) << b << " in\n" << r.err;
  EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '('), 6) << r.err;
}

// A group other than the one a new file of this process gets, when the
// process may give its files one (root any; others a group of theirs).
gid_t other_group() {
  if (geteuid() == 0) return 65534;
  gid_t groups[64];
  int n = getgroups(64, groups);
  for (int i = 0; i < n; ++i)
    if (groups[i] != getegid()) return groups[i];
  return getegid();
}

TEST_F(GutlPref, PendingValuesShowAfterTheWrite) {
  write_file("T.i: 1\n");
  const gid_t group = other_group();
  ASSERT_EQ(chown(file().c_str(), uid_t(-1), group), 0);
  velo_test::ChildResult r = child([] {
    printf("%d ", gutl_pref_get("T", "i"));
    gutl_pref_set("T", "i", 7);
    printf("%d ", gutl_pref_get("T", "i"));
    printf("%d ", gutl_pref_set("New", "flag", 1));
    printf("%d ", gutl_pref_get("New", "flag"));
    printf("%d ", gutl_pref_write());
    printf("%d\n", gutl_pref_get("T", "i"));
  });
  EXPECT_EQ(r.out, "1 1 1 1 0 7\n") << r.err;
  EXPECT_EQ(read_file(), "T.i: 7\nNew.flag: On\n");
  struct stat st;
  ASSERT_EQ(stat(file().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0644u);  // the old file's bits
  EXPECT_EQ(st.st_gid, group);           // and group
  velo_test::ChildResult again = child([] { printf("%d\n", gutl_pref_get("T", "i")); });
  EXPECT_EQ(again.out, "7\n");
}

TEST_F(GutlPref, WriteWithoutChangeTouchesNothing) {
  write_file("T.i: 1\nnot a preference\n");
  struct timeval old[2] = {{946684800, 0}, {946684800, 0}};
  ASSERT_EQ(utimes(file().c_str(), old), 0);
  velo_test::ChildResult r = child([] {
    printf("%d ", gutl_pref_get("T", "i"));
    printf("%d\n", gutl_pref_write());
  });
  EXPECT_EQ(r.out, "1 0\n");
  EXPECT_EQ(read_file(), "T.i: 1\nnot a preference\n");
  struct stat st;
  ASSERT_EQ(stat(file().c_str(), &st), 0);
  EXPECT_EQ(st.st_mtime, 946684800);
}

TEST_F(GutlPref, WriteBeforeAnyReadKeepsTheFile) {
  write_file("A.x: 1\nB.y: 2\nB.z: 3\n");
  velo_test::ChildResult r = child([] {
    gutl_pref_set("B", "y", 5);
    gutl_pref_set("C", "n", 0);
    printf("%d ", gutl_pref_write());
    printf("%d %d\n", gutl_pref_get("A", "x"), gutl_pref_get("B", "y"));
  });
  EXPECT_EQ(r.out, "0 1 5\n") << r.err;
  EXPECT_EQ(read_file(), "A.x: 1\nB.y: 5\nB.z: 3\nC.n: Off\n");
}

// B.y of a list read by pref_read_values, or -1.
int value_in(pref_class *list) {
  pref_item *i = pref_locate_item(pref_locate_class(list, "B"), "y");
  return i != nullptr ? i->value : -1;
}

// B.y set to 5 in a list, as a caller of the list calls does.
pref_class *with_change(pref_class *list) {
  pref_class *b = pref_locate_class(list, "B");
  if (b == nullptr) b = pref_new_class(&list, "B");
  pref_item *y = pref_locate_item(b, "y");
  if (y == nullptr) y = pref_new_item(b, "y", 5);
  y->pending = 5;
  return list;
}

// Every way the first read of the file can fail, and a malformed line,
// through the table (query, set, write) and through the exported list calls
// (read, change, write). A failure other than a missing file is reported
// (message 36) and never taken for an empty file: the next query or write
// reads again (reporting the same failure no more, a write reporting it
// once more), a write that still cannot read the file refuses with message
// 29 and leaves it as it was, and once the file reads, the change made
// meanwhile joins every line it holds. A malformed line is skipped with
// message 30, as ever, and costs the other lines nothing.
TEST_F(GutlPref, AFailedReadNeverEndsInAReplacedFile) {
  const std::string three = "A.x: On\nB.y: 2\nB.z: 3\n";
  const std::string changed = "A.x: On\nB.y: 5\nB.z: 3\n";
  struct Row {
    const char *what;
    std::string file;  // the file before; empty: none
    std::function<void(const std::string &path)> plant;   // in this process; may be null
    std::function<bool(const std::string &path)> breaks;  // in the child; false: not here
    std::function<void(const std::string &path)> mends;   // in the child; null: it stays
    int error;         // the read failure reported; 0: none
    bool home;         // the first read to fail is the home directory's lookup
    std::string out;   // the child's answers
    std::string after;  // the file at the end; empty: as it was
  };
  const Row rows[] = {
      {"ENOENT", "", nullptr, [](const std::string &) { return true; }, nullptr, 0, false,
       "-1 0 changed", "B.y: 5\n"},
      {"EACCES", three, [](const std::string &path) { chmod(path.c_str(), 0); },
       [](const std::string &) { return velo_test::honour_file_modes(true); },
       [](const std::string &path) {
         chmod(path.c_str(), 0644);
         velo_test::honour_file_modes(false);
       },
       EACCES, false, "-1 1 kept 1 0", changed},
      // With no descriptor left the user database is the first read to fail.
      {"EMFILE", three, nullptr,
       [](const std::string &) {
         struct rlimit limit;
         getrlimit(RLIMIT_NOFILE, &limit);
         limit.rlim_cur = rlim_t(next_descriptor());
         return setrlimit(RLIMIT_NOFILE, &limit) == 0;
       },
       [](const std::string &) {
         struct rlimit limit;
         getrlimit(RLIMIT_NOFILE, &limit);
         limit.rlim_cur = limit.rlim_max;
         setrlimit(RLIMIT_NOFILE, &limit);
       },
       EMFILE, true, "-1 1 kept 1 0", changed},
      // A file whose every read fails: the process's memory at address 0.
      {"EIO", "", [](const std::string &path) { symlink("/proc/self/mem", path.c_str()); },
       [](const std::string &) { return true; }, nullptr, EIO, false, "-1 1 kept", ""},
      {"EISDIR", "", [](const std::string &path) { mkdir(path.c_str(), 0755); },
       [](const std::string &) { return true; },
       [&three](const std::string &path) {
         rmdir(path.c_str());
         FILE *f = fopen(path.c_str(), "w");
         fputs(three.c_str(), f);
         fclose(f);
       },
       EISDIR, false, "-1 1 kept 1 0", changed},
      // A file far larger than any preferences (a link to a log, a sparse
      // file) is not taken into memory whole.
      {"EFBIG", three,
       [](const std::string &path) {
         if (truncate(path.c_str(), 17 << 20) != 0) ADD_FAILURE() << strerror(errno);
       },
       [](const std::string &) { return true; },
       [&three](const std::string &path) {
         if (truncate(path.c_str(), off_t(three.size())) != 0) _exit(93);
       },
       EFBIG, false, "-1 1 kept 1 0", changed},
      {"malformed line", "A.x: On\nbad line\nB.y: 2\nB.z: 3\n", nullptr,
       [](const std::string &) { return true; }, nullptr, 0, false, "2 0 changed",
       "A.x: On\nbad line\nB.y: 5\nB.z: 3\n"},
  };
  for (bool listed : {false, true})
  for (const Row &r : rows) {
    SCOPED_TRACE(std::string(r.what) + (listed ? ", list calls" : ", table"));
    unlink(file().c_str());
    rmdir(file().c_str());
    if (!r.file.empty()) write_file(r.file);
    if (r.plant) r.plant(file());
    const std::string path = file();
    velo_test::ChildResult c = child([&r, &path, listed] {
      struct stat before, now;
      const bool had = stat(path.c_str(), &before) == 0;
      if (!r.breaks(path)) _exit(92);
      // Each read is made twice: the same failure is reported once.
      if (listed) {
        gutl_test_pref_free(pref_read_values());
        pref_class *list = pref_read_values();
        printf("%d ", value_in(list));
        printf("%d ", pref_write_values(with_change(list)));
      } else {
        gutl_pref_get("B", "z");
        printf("%d ", gutl_pref_get("B", "y"));
        gutl_pref_set("B", "y", 5);
        printf("%d ", gutl_pref_write());
      }
      const bool same = had && stat(path.c_str(), &now) == 0 && now.st_ino == before.st_ino &&
                        now.st_size == before.st_size && now.st_mtime == before.st_mtime;
      printf("%s", same ? "kept" : "changed");
      if (r.mends) {
        r.mends(path);
        if (listed) {
          pref_class *list = pref_read_values();
          pref_item *x = pref_locate_item(pref_locate_class(list, "A"), "x");
          printf(" %d", x != nullptr ? x->value : -1);
          printf(" %d", pref_write_values(with_change(list)));
        } else {
          printf(" %d", gutl_pref_get("A", "x"));
          printf(" %d", gutl_pref_write());
        }
      }
      printf("\n");
    });
    ASSERT_NE(c.exit_code, 92) << "the fault could not be set up here";
    EXPECT_EQ(c.out, r.out + "\n") << c.err;
    if (!r.after.empty()) {
      EXPECT_EQ(read_file(), r.after);
    }
    const std::string reported =
        r.error ? row(36, r.home ? "~/.xtarsel" : path.c_str(), strerror(r.error)) : "Unable to read";
    EXPECT_EQ(gutl_test::count(c.err, reported), r.error ? 2u : 0u) << c.err;
    EXPECT_EQ(contains(c.err, row(29)), r.out.find(" 1 ") != std::string::npos) << c.err;
    if (r.what == std::string("malformed line")) {
      EXPECT_TRUE(contains(c.err, row(30, 2, "bad line\n"))) << c.err;
    }
  }
}

// Fills the table past what the file-size limit lets through.
void set_many() {
  gutl_pref_get("Old", "k");
  for (int i = 0; i < 50; ++i) gutl_pref_set("Class", ("item" + std::to_string(i)).c_str(), i);
  struct rlimit limit = {100, 100};
  setrlimit(RLIMIT_FSIZE, &limit);
}

// A save past the file-size limit is refused before a byte is written: the
// tool is told (message 29, answer 1), never ended by SIGXFSZ, whether it
// leaves that signal to its default or ignores it.
TEST_F(GutlPref, ASavePastTheSizeLimitIsRefusedNotKilled) {
  for (auto disposition : {SIG_DFL, SIG_IGN}) {
    SCOPED_TRACE(disposition == SIG_DFL ? "default" : "ignored");
    write_file("Old.k: 1\n");
    velo_test::ChildResult r = child([disposition] {
      signal(SIGXFSZ, disposition);
      set_many();
      printf("%d\n", gutl_pref_write());
    });
    EXPECT_EQ(r.signal, 0);
    EXPECT_EQ(r.out, "1\n");
    EXPECT_TRUE(contains(r.err, row(29))) << r.err;
    EXPECT_EQ(read_file(), "Old.k: 1\n");
    EXPECT_EQ(entries(), std::vector<std::string>{".xtarsel"});
  }
}

// On a full disk a change the file's own blocks hold is saved, written in
// place (a new file would need room there is not); one that needs more is
// refused and said, the file untouched. The home is a small file system of
// the child's own, full but for the file.
TEST_F(GutlPref, AFullDiskTakesAChangeThatFitsTheFile) {
  const std::string big = std::string(4089, '#') + "\n";
  const struct {
    const char *name;
    std::string before;
    const char *class_name, *item_name;
    int value;
    std::string out, after;
  } cases[] = {
      {"a shorter value", "A.x: 123456\nB.y: 2\n", "A", "x", 5, "0 5", "A.x: 5\nB.y: 2\n"},
      {"a new line in the file's blocks", "A.x: 123456\nB.y: 2\n", "C", "z", 3, "0 3",
       "A.x: 123456\nB.y: 2\nC.z: 3\n"},
      {"a new line past them", big, "C", "z", 3, "1 -1", big},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    const std::string home = home_.path();
    velo_test::ChildResult r = child([&c, &home] {
      if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
          mount("tmpfs", home.c_str(), "tmpfs", 0, "size=64k,mode=0755") != 0)
        _exit(77);
      const std::string file = home + "/.xtarsel";
      FILE *f = fopen(file.c_str(), "w");
      if (f == nullptr || fputs(c.before.c_str(), f) < 0 || fclose(f) != 0) _exit(78);
      int filler = open((home + "/filler").c_str(), O_WRONLY | O_CREAT, 0600);
      char block[4096] = {};
      while (write(filler, block, sizeof block) > 0) {
      }
      close(filler);
      gutl_pref_set(c.class_name, c.item_name, c.value);
      printf("%d ", gutl_pref_write());
      gutl_test_pref_reset();
      printf("%d", gutl_pref_get(c.class_name, c.item_name));
      fprintf(stderr, "file=%s=end\n", velo_test::TempDir::read(file).c_str());
    });
    if (r.exit_code == 77) VELO_SKIP(mount) << "no tmpfs could be mounted";
    EXPECT_EQ(r.out, c.out) << r.err;
    EXPECT_EQ(contains(r.err, row(29)), c.out[0] == '1') << r.err;
    EXPECT_TRUE(contains(r.err, "file=" + c.after + "=end\n")) << r.err;
  }
}

TEST_F(GutlPref, NoHomeDirectoryMeansNoPreferences) {
  write_file("T.i: 1\n");
  velo_test::ChildResult r = child([] {
    sim_test::fail("sysutl_get_homedir", 1, sim_test::kPlannedFailure, "", sim_test::kForever);
    printf("%d ", gutl_pref_get("T", "i"));
    gutl_pref_set("T", "j", 4);
    printf("%d ", gutl_pref_write());
    printf("%d\n", gutl_pref_get("T", "j"));
  });
  EXPECT_EQ(r.out, "-1 0 4\n");
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(read_file(), "T.i: 1\n");
  EXPECT_EQ(entries(), std::vector<std::string>{".xtarsel"});
}

TEST_F(GutlPref, UnwritableFileShowsMessageTwentyNine) {
  ASSERT_EQ(mkdir(file().c_str(), 0755), 0);
  velo_test::ChildResult r = child([] {
    printf("%d ", gutl_pref_get("T", "i"));
    gutl_pref_set("T", "i", 2);
    printf("%d\n", gutl_pref_write());
  });
  EXPECT_EQ(r.out, "-1 1\n");
  EXPECT_TRUE(contains(r.err, row(29))) << r.err;
  EXPECT_EQ(entries(), std::vector<std::string>{".xtarsel"});
}

// The first save makes the file, with the bits the umask leaves of 0666.
TEST_F(GutlPref, AFirstSaveMakesTheFileWithTheModeOfTheUmask) {
  const struct {
    mode_t mask, mode;
  } cases[] = {{022, 0644}, {077, 0600}, {027, 0640}, {0, 0666}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.mask);
    unlink(file().c_str());
    velo_test::ChildResult r = child([&c] {
      umask(c.mask);
      gutl_pref_set("T", "i", 2);
      printf("%d\n", gutl_pref_write());
    });
    EXPECT_EQ(r.out, "0\n") << r.err;
    EXPECT_EQ(read_file(), "T.i: 2\n");
    struct stat st;
    ASSERT_EQ(stat(file().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, c.mode);
    EXPECT_EQ(entries(), std::vector<std::string>{".xtarsel"});
  }
}

// When the new file's mode cannot be set or its bytes not flushed, the save
// shows message 29 and answers 1, and nothing is left in the directory.
TEST_F(GutlPref, AFirstSaveThatCannotSetUpItsFileLeavesNothing) {
  const struct {
    const char *call;
    long nr;
    int err;
    std::optional<velo_test::SyscallArg> arg;
  } cases[] = {
      {"fchmod", SYS_fchmod, EPERM, std::nullopt},
      {"fsync", SYS_fsync, EIO, std::nullopt},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.call);
    velo_test::ChildResult r = child([&c] {
      gutl_pref_set("T", "i", 2);
      if (!velo_test::fail_syscall(c.nr, c.err, c.arg)) _exit(91);
      printf("%d\n", gutl_pref_write());
    });
    ASSERT_NE(r.exit_code, 91) << "no seccomp filter here";
    EXPECT_EQ(r.out, "1\n") << r.err;
    EXPECT_TRUE(contains(r.err, row(29))) << r.err;
    EXPECT_TRUE(entries().empty());
  }
}

TEST_F(GutlPref, LinkedFileIsReplacedAndTheLinkKept) {
  home_.write("real", "T.i: 1\n");
  ASSERT_EQ(symlink("real", file().c_str()), 0);
  velo_test::ChildResult r = child([] {
    gutl_pref_set("T", "i", 3);
    printf("%d\n", gutl_pref_write());
  });
  EXPECT_EQ(r.out, "0\n") << r.err;
  struct stat st;
  ASSERT_EQ(lstat(file().c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  EXPECT_EQ(velo_test::TempDir::read(home_.file("real")), "T.i: 3\n");
}

TEST_F(GutlPref, DebugDumpGoesToARegularFileOnly) {
  write_file("T.i: 1\nT.j: On\n");
  const std::string dump = "T.i: 1\nT.j: 1\n";
  velo_test::TempDir cwd;
  const std::string dir = cwd.path();
  auto body = [&dir] {
    if (chdir(dir.c_str()) != 0) _exit(91);
    gutl_pref_get("T", "i");
    gutl_pref_get("T", "j");
  };
  velo_test::ChildResult r = child(body, {{"DEBUG_PREFERENCE", ""}});
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(velo_test::TempDir::read(cwd.file("pref_dbg.out")), dump);

  // A planted link is left alone; the dump goes to standard output.
  unlink(cwd.file("pref_dbg.out").c_str());
  cwd.write("victim", "keep");
  ASSERT_EQ(symlink("victim", cwd.file("pref_dbg.out").c_str()), 0);
  velo_test::ChildResult linked = child(body, {{"DEBUG_PREFERENCE", "1"}});
  EXPECT_EQ(linked.out, dump);
  EXPECT_EQ(velo_test::TempDir::read(cwd.file("victim")), "keep");

  // In a folder anybody may add names to, another account's file at the
  // name (made for anybody to write) would hand it the preferences: left
  // alone, the dump to standard output; the user's own file there is
  // written.
  if (geteuid() == 0) {
    ASSERT_EQ(unlink(cwd.file("pref_dbg.out").c_str()), 0);
    ASSERT_EQ(chmod(dir.c_str(), 01777), 0);
    const std::string theirs = cwd.write("pref_dbg.out", "theirs");
    ASSERT_EQ(chmod(theirs.c_str(), 0666), 0);
    ASSERT_EQ(chown(theirs.c_str(), 65534, 65534), 0);
    velo_test::ChildResult planted = child(body, {{"DEBUG_PREFERENCE", "1"}});
    EXPECT_EQ(planted.out, dump);
    EXPECT_EQ(velo_test::TempDir::read(theirs), "theirs");
    ASSERT_EQ(chown(theirs.c_str(), geteuid(), getegid()), 0);
    velo_test::ChildResult own = child(body, {{"DEBUG_PREFERENCE", "1"}});
    EXPECT_EQ(own.out, "");
    EXPECT_EQ(velo_test::TempDir::read(theirs), dump);
    ASSERT_EQ(chmod(dir.c_str(), 0700), 0);
  }

  velo_test::ChildResult off = child(body);
  EXPECT_EQ(off.out, "");
}

// The dump shows the table as the first query finds it, also after a write
// that read the file before, and only once: the write writes no dump.
TEST_F(GutlPref, DebugDumpAtTheFirstQueryAfterAWrite) {
  write_file("Tool.a: 1\nTool.b: 4\n");
  velo_test::TempDir cwd;
  const std::string dir = cwd.path();
  velo_test::ChildResult r = child(
      [&dir] {
        if (chdir(dir.c_str()) != 0) _exit(91);
        gutl_pref_set("Tool", "b", 7);
        gutl_pref_set("New", "c", 5);
        printf("%d ", gutl_pref_write());
        printf("%d ", access("pref_dbg.out", F_OK) == 0);
        printf("%d ", gutl_pref_get("Tool", "b"));
        gutl_pref_set("Tool", "a", 0);
        gutl_pref_write();
        printf("%d\n", gutl_pref_get("Tool", "a"));
      },
      {{"DEBUG_PREFERENCE", ""}});
  EXPECT_EQ(r.out, "0 0 7 0\n") << r.err;
  EXPECT_EQ(velo_test::TempDir::read(cwd.file("pref_dbg.out")), "Tool.a: 1\nTool.b: 7\nNew.c: 5\n");
}

// A save keeps who may read and write the file: a file replaced by a new
// one gives it its owner, group, mode, ACL and extended attributes; where
// the new file cannot be given one of them (the call refused here, as a
// file system or an account may refuse it) the save writes in place, the
// file keeping them all. The placed file carries the times a write
// leaves, no mark of the save's.
TEST_F(GutlPref, ASaveKeepsWhoMayReadTheFile) {
  const uid_t reader = 65534;
  const struct {
    const char *name;
    mode_t mode;
    bool acl;
    bool attribute;
    bool refused_call;  // fsetxattr fails: written in place
  } cases[] = {
      {"an ACL granting another account read", 0600, true, false, false},
      {"a user.* attribute", 0640, false, true, false},
      {"both", 0600, true, true, false},
      {"both, where the new file cannot take them", 0600, true, true, true},
      {"nothing beside its mode", 0604, false, false, false},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    unlink(file().c_str());
    write_file("A.x: 1\n");
    ASSERT_EQ(chmod(file().c_str(), c.mode), 0);
    if (c.acl && !velo_test::grant_access(file(), reader, 4)) {
      VELO_SKIP(mount) << "a file system that keeps ACLs for " << home_.path();
    }
    if (c.attribute) {
      ASSERT_EQ(setxattr(file().c_str(), "user.origin", "dotfiles", 8, 0), 0) << strerror(errno);
    }
    const std::string before = velo_test::access_of(file());
    struct stat old;
    ASSERT_EQ(stat(file().c_str(), &old), 0);
    velo_test::ChildResult r = child([&c] {
      if (c.refused_call && !velo_test::fail_syscall(SYS_fsetxattr, EPERM)) _exit(91);
      gutl_pref_set("B", "y", 2);
      printf("%d", gutl_pref_write());
    });
    ASSERT_NE(r.exit_code, 91) << "no seccomp filter here";
    EXPECT_EQ(r.out, "0") << r.err;
    EXPECT_EQ(read_file(), "A.x: 1\nB.y: 2\n");
    EXPECT_EQ(velo_test::access_of(file()), before);
    EXPECT_EQ(velo_test::has_grant(file(), reader), c.acl);
    struct stat now;
    ASSERT_EQ(stat(file().c_str(), &now), 0);
    EXPECT_EQ(now.st_ino == old.st_ino, c.refused_call);
    EXPECT_LT(now.st_atim.tv_sec, 2147483000L) << "the access time of a new file's mark";
    EXPECT_EQ(entries(), std::vector<std::string>{".xtarsel"});
  }
}

}  // namespace
}  // namespace gutl_pref_test
