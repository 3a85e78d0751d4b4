// Preferences against a real ~/.xtarsel in a temporary HOME, one child per
// case where the process's own environment matters, else in this process
// with the table reset around each test: values, names, bad lines, pending
// changes, writes that must never lose the old file, the dump, and the
// exported list helpers.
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

namespace {

using gutl_test::next_descriptor;
using gutl_test::row;

bool contains(const std::string &text, const std::string &part) {
  return text.find(part) != std::string::npos;
}

class GutlPref : public GutlTest {
 protected:
  std::string file() const { return home_.file(".xtarsel"); }
  void write_file(const std::string &text) const { home_.write(".xtarsel", text); }
  std::string read_file() const { return velo_test::TempDir::read(file()); }

  // Runs body in a child with HOME the temporary directory, no terminal and
  // its input at end of file.
  velo_test::ChildResult child(const std::function<void()> &body,
                               velo_test::EnvList env = {}) const {
    env.push_back({"HOME", home_.path().c_str()});
    env.push_back({"IMSG_TRACE", nullptr});
    bool has_debug = false;
    for (const auto &e : env) has_debug |= e.first == "DEBUG_PREFERENCE";
    if (!has_debug) env.push_back({"DEBUG_PREFERENCE", nullptr});
    return velo_test::run_in_child(
        [&body] {
          setsid();
          if (freopen("/dev/null", "r", stdin) == nullptr) _exit(90);
          body();
        },
        env);
  }

  // The home's entries but the saves' lock, which stays once made.
  std::vector<std::string> entries() const {
    std::vector<std::string> names;
    DIR *d = opendir(home_.path().c_str());
    while (struct dirent *e = readdir(d))
      if (std::string(e->d_name) != "." && std::string(e->d_name) != ".." &&
          std::string(e->d_name) != ".xtarsel.lock")
        names.push_back(e->d_name);
    closedir(d);
    return names;
  }

  velo_test::TempDir home_;
};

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

// The same in this process: HOME at the temporary directory, no dump, and
// the proceed prompt answered by keeping its text.
class GutlPrefHere : public GutlPref {
 protected:
  void SetUp() override {
    GutlPref::SetUp();
    imsg_prompt_procs_t procs = {};
    procs.proceed = [](int, const char *prompt, int, int def, void *seen) {
      *static_cast<std::string *>(seen) += prompt;
      return def;
    };
    imsg_use_prompt_procs(&procs, &prompted_);
  }
  void TearDown() override {
    imsg_use_prompt_procs(nullptr, nullptr);
    GutlPref::TearDown();
  }
  velo_test::ScopedEnv home_env_{"HOME", home_.path().c_str()};
  velo_test::ScopedEnv debug_env_{"DEBUG_PREFERENCE", nullptr};
  velo_test::ImsgCapture capture_;
  std::string prompted_;
};

// A list as "class(item=value/pending ...) ...".
std::string shape(const pref_class *list) {
  std::string s;
  for (const pref_class *c = list; c != nullptr; c = c->next) {
    s += std::string(c->name) + "(";
    for (const pref_item *i = c->items; i != nullptr; i = i->next)
      s += std::string(i->name) + "=" + std::to_string(i->value) + "/" +
           std::to_string(i->pending) + (i->next != nullptr ? " " : "");
    s += c->next != nullptr ? ") " : ")";
  }
  return s;
}

TEST_F(GutlPrefHere, ListHelpersAppendAndFindTheFirstMatch) {
  pref_class *list = nullptr;
  pref_class *a = pref_new_class(&list, "A");
  ASSERT_EQ(list, a);
  pref_class *b = pref_new_class(&list, "B");
  EXPECT_EQ(a->next, b);
  char name[] = "x";
  pref_item *x = pref_new_item(a, name, 5);
  name[0] = 'q';  // the record keeps its own copy
  pref_item *x2 = pref_new_item(a, "x", 9);
  pref_item *y = pref_new_item(a, "y", -3);
  EXPECT_EQ(x->next, x2);
  EXPECT_EQ(shape(list), "A(x=5/5 x=9/9 y=-3/-3) B()");

  EXPECT_EQ(pref_locate_class(list, "B"), b);
  EXPECT_EQ(pref_locate_class(list, "A "), nullptr);  // names compare exactly
  EXPECT_EQ(pref_locate_class(nullptr, "A"), nullptr);
  EXPECT_EQ(pref_locate_item(a, "x"), x);  // the first of two
  EXPECT_EQ(pref_locate_item(a, "y"), y);
  EXPECT_EQ(pref_locate_item(b, "x"), nullptr);
  EXPECT_EQ(pref_locate_item(nullptr, "x"), nullptr);
  gutl_test_pref_free(list);
}

TEST_F(GutlPrefHere, ReadAndWriteValuesWorkOnTheirOwnList) {
  write_file("T.a: On\nT.b: 12\nbad line\nU.c: -3\nT.a: 4\n");
  pref_class *list = pref_read_values();
  EXPECT_EQ(shape(list), "T(a=1/1 b=12/12 a=4/4) U(c=-3/-3)");
  EXPECT_EQ(capture_.text(), gutl_test::error(row(30, 3, "bad line\n")));
  pref_class *again = pref_read_values();  // a new list every time
  EXPECT_NE(again, list);
  EXPECT_EQ(shape(again), shape(list));

  // The writer stores the pending values over the lines that hold others,
  // a new item after its class's last line; the table is not the list.
  list->items->pending = 0;
  pref_new_item(list->next, "d", 7);
  EXPECT_EQ(pref_write_values(list), 0);
  const std::string written = "T.a: Off\nT.b: 12\nbad line\nU.c: -3\nU.d: 7\nT.a: 4\n";
  EXPECT_EQ(read_file(), written);
  EXPECT_EQ(gutl_pref_get("U", "d"), 7);

  // No home directory: nothing read, nothing written, 0.
  sim_test::fail("sysutl_get_homedir", 1, sim_test::kPlannedFailure, "", sim_test::kForever);
  EXPECT_EQ(pref_read_values(), nullptr);
  EXPECT_EQ(pref_write_values(again), 0);
  EXPECT_EQ(read_file(), written);
  sim_test::clear_faults();

  // No file: an empty list. A file that cannot be written: message 29, 1.
  unlink(file().c_str());
  EXPECT_EQ(pref_read_values(), nullptr);
  ASSERT_EQ(mkdir(file().c_str(), 0755), 0);
  EXPECT_EQ(pref_write_values(again), 1);
  EXPECT_EQ(prompted_, row(29));
  gutl_test_pref_free(list);
  gutl_test_pref_free(again);
}

// Sets, queries and writes find the first of a repeated item and keep the
// order of the file and of the changes (a new item after its class's last
// line), whether the file was read before the changes or by the write; many
// new items in one class included.
TEST_F(GutlPrefHere, ChangesKeepOrderAndReachTheFirstMatch) {
  std::string tail;
  for (int i = 0; i < 1000; ++i) tail += "M.i" + std::to_string(i) + ": " + std::to_string(i + 2) + "\n";
  for (bool read_first : {true, false}) {
    SCOPED_TRACE(read_first ? "read first" : "written first");
    gutl_test_pref_reset();
    write_file("A.x: 1\nB.y: 3\nA.x: 2\n");
    if (read_first) {
      EXPECT_EQ(gutl_pref_get("A", "x"), 1);
    }
    gutl_pref_set("A", "x", 5);
    gutl_pref_set("A", "z", 6);
    gutl_pref_set("C", "w", 8);
    for (int i = 0; i < 1000; ++i) gutl_pref_set("M", ("i" + std::to_string(i)).c_str(), i + 2);
    EXPECT_EQ(gutl_pref_write(), 0);
    EXPECT_EQ(read_file(), "A.x: 5\nB.y: 3\nA.x: 2\nA.z: 6\nC.w: 8\n" + tail);
    EXPECT_EQ(gutl_pref_get("A", "x"), 5);
    EXPECT_EQ(gutl_pref_get("M", "i999"), 1001);
    EXPECT_EQ(gutl_pref_get("M", "i1000"), -1);
  }
}

// A name the file cannot hold (its line would read back as another class
// or item, or as two lines) is refused where it is given: the set answers
// 0 and changes nothing, and a list holding it is not written (1, message
// 29), instead of a change answered as made that the next read drops (and
// that every save writes again). A line too long for the reader to take at
// once is the save's to refuse, alone and said (1, message 29), the file
// kept. Names at the edge of what the file holds are written and read back.
TEST_F(GutlPrefHere, NamesTheFileCannotHoldAreRefused) {
  struct Case {
    std::string class_name, item_name;
    int value;
    bool held;  // the names read back as they are
    bool fits;  // and the line is read whole
  };
  const Case cases[] = {
      {"A.b", "c", 5, false, true},
      {" A", "x", 5, false, true},
      {"\tA", "x", 5, false, true},
      {"A\nB", "x", 5, false, true},
      {"A", "x:y", 5, false, true},
      {"A", "x\nEvil.y", 5, false, true},
      // The reader takes 1,022 characters of a line at once, its newline
      // included.
      {std::string(1007, 'C'), "i", INT32_MIN, true, false},
      {std::string(1016, 'C'), "i", 1, true, false},
      {std::string(1006, 'C'), "i", INT32_MIN, true, true},
      {std::string(1015, 'C'), "i", 1, true, true},
      {"", "", 3, true, true},
      {"A:b", "x.y", 4, true, true},
      {"A ", " x ", 0, true, true},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.class_name.substr(0, 8) + "." + c.item_name);
    gutl_test_pref_reset();
    prompted_.clear();
    write_file("Z.z: 1\n");
    const char *cls = c.class_name.c_str(), *item = c.item_name.c_str();
    const bool written = c.held && c.fits;
    EXPECT_EQ(gutl_pref_set(cls, item, c.value), c.held ? 1 : 0);
    EXPECT_EQ(gutl_pref_write(), c.held && !c.fits ? 1 : 0);
    EXPECT_EQ(prompted_, c.held && !c.fits ? row(29) : "");
    EXPECT_EQ(gutl_pref_get(cls, item), written ? c.value : -1);
    char value[16];
    pref_convert_to_str(c.value, value);
    const std::string line = c.class_name + "." + c.item_name + ": " + value + "\n";
    EXPECT_EQ(read_file(), written ? "Z.z: 1\n" + line : "Z.z: 1\n");

    prompted_.clear();
    write_file("Z.z: 1\n");
    pref_class *list = pref_read_values();
    pref_new_item(pref_new_class(&list, cls), item, c.value);
    EXPECT_EQ(pref_write_values(list), written ? 0 : 1);
    EXPECT_EQ(prompted_, written ? "" : row(29));
    EXPECT_EQ(read_file(), written ? "Z.z: 1\n" + line : "Z.z: 1\n");
    gutl_test_pref_free(list);
  }
}

// A save writes only the value it changes: what follows the value on its
// line (ignored by the reader: a comment, a NUL and what comes after it,
// the rest of a line the reader cut) and what precedes it stay, and the
// reader cuts the file into the same lines after as before. A longer value
// takes the room of blanks after it (those a shorter value left included);
// a value its line has no room for is refused (1, message 29), the file
// kept.
TEST_F(GutlPrefHere, ASaveChangesOnlyTheValue) {
  const std::string pad(1010, ' ');  // "A.x: 1" + pad: a line of 1,016
  const std::string cut = "A.x: 1" + pad + "#tail2";  // the reader cuts it here
  const std::string full(1010, '#');  // no room beside the value
  struct Case {
    const char *name;
    std::string before;
    int value;  // set for A.x
    int z;      // set for A.z, a new item, unless 0
    int result;
    std::string after;  // the file after; empty: as before
    int again = 0;      // set for A.x by a second save, unless 0
  };
  const Case cases[] = {
      {"Comment", "  A.x:1 # keep\nB.y: 2\n", 7, 0, 0, "  A.x:7 # keep\nB.y: 2\n"},
      {"NulInTheLine", std::string("A.x: 1\0junk\nB.y: 2\n", 19), 7, 0, 0,
       std::string("A.x: 7\0junk\nB.y: 2\n", 19)},
      {"OnBeforeDigits", "A.x: On5\n", 7, 0, 0, "A.x: 7 5\n"},
      {"NoDigits", "A.x: none\n", 1, 0, 0, "A.x: Onnone\n"},
      {"NoValueText", "A.x:  \r\nB.y: 2\n", 7, 0, 0, "A.x:  7\r\nB.y: 2\n"},
      {"CrLf", "A.x: Off\r\n", 12, 0, 0, "A.x: 12\r\n"},
      // The rest of a cut line is the reader's next line, "B.y: 2".
      {"CutLineSameLength", cut + "B.y: 2\n", 7, 0, 0, "A.x: 7" + pad + "#tail2B.y: 2\n"},
      {"CutLineShorter", "A.x: Off" + pad.substr(2) + "#tail2B.y: 2\n", 7, 0, 0,
       "A.x: 7  " + pad.substr(2) + "#tail2B.y: 2\n"},
      {"CutLineLonger", "A.x: 1" + full + "#tail2B.y: 2\n", 12, 0, 1, ""},
      {"LineAtTheLimitLonger", "A.x: 1" + full + "#tail\nB.y: 2\n", 12, 0, 1, ""},
      {"CutLineShorterThenLongerAgain", "A.x: 12345" + pad.substr(4) + "#tail2B.y: 2\n", 7, 0, 0,
       "A.x: 12345" + pad.substr(4) + "#tail2B.y: 2\n", 12345},
      {"LineAtTheLimitTakesABlankAfter", "A.x: 1" + pad + "#tail\nB.y: 2\n", 7, 0, 0,
       "A.x: 12" + pad.substr(1) + "#tail\nB.y: 2\n", 12},
      {"LineAtTheLimitKeepsTheBlankBeforeDigits", "A.x: On 5" + full + "##\nB.y: 2\n", 123, 0, 1,
       ""},
      // A line the reader cuts at the end of the file ends there: a new
      // item follows it with no empty line between.
      {"NewItemAfterACutEnd", "B.y: 2\n" + cut, 7, 3, 0,
       "B.y: 2\nA.x: 7" + pad + "#tail2A.z: 3\n"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    gutl_test_pref_reset();
    prompted_.clear();
    write_file(c.before);
    const int b = gutl_pref_get("B", "y");
    gutl_pref_set("A", "x", c.value);
    if (c.z != 0) gutl_pref_set("A", "z", c.z);
    EXPECT_EQ(gutl_pref_write(), c.result);
    if (c.again != 0) {
      gutl_pref_set("A", "x", c.again);
      EXPECT_EQ(gutl_pref_write(), c.result);
    }
    EXPECT_EQ(prompted_, c.result != 0 ? row(29) : "");
    EXPECT_EQ(read_file(), c.after.empty() ? c.before : c.after);
    gutl_test_pref_reset();
    EXPECT_EQ(gutl_pref_get("A", "x"), c.result != 0 ? 1 : c.again != 0 ? c.again : c.value);
    EXPECT_EQ(gutl_pref_get("B", "y"), b);
    if (c.z != 0) {
      EXPECT_EQ(gutl_pref_get("A", "z"), c.z);
    }
  }
}

// The refusal's prompt waits for the user: it holds no lock meanwhile, so
// that the user's other tools save and read on while it is up.
TEST_F(GutlPrefHere, TheRefusalsPromptHoldsNoLock) {
  const struct {
    const char *name;
    std::string before;
    int value;  // set for A.x
  } cases[] = {
      {"a value with no room", "A.x: 1" + std::string(1015, '#') + "\n", 123456},
      {"a save past the size limit", std::string((size_t(16) << 20) - 2, '#') + "\n", 12},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    gutl_test_pref_reset();
    write_file(c.before);
    struct Seen {
      std::string lock;
      int prompts = 0, free = 0;
    } seen{home_.file(".xtarsel.lock")};
    imsg_prompt_procs_t procs = {};
    procs.proceed = [](int, const char *, int, int def, void *data) {
      Seen *s = static_cast<Seen *>(data);
      ++s->prompts;
      int fd = open(s->lock.c_str(), O_RDONLY | O_CLOEXEC);
      if (fd >= 0 && flock(fd, LOCK_EX | LOCK_NB) == 0) ++s->free;
      if (fd >= 0) close(fd);
      return def;
    };
    imsg_use_prompt_procs(&procs, &seen);
    gutl_pref_set("A", "x", c.value);
    EXPECT_EQ(gutl_pref_write(), 1);
    imsg_use_prompt_procs(nullptr, nullptr);
    EXPECT_EQ(seen.prompts, 1);
    EXPECT_EQ(seen.free, 1);
  }
}

// Only a regular file is opened, for a query or a save: a FIFO or a device
// at the preferences path, or where its link leads, is reported and left
// unopened (opening a FIFO wakes a process waiting to write into it; a
// device may act on being opened), and the query answers at once.
TEST_F(GutlPref, OnlyARegularFileIsOpened) {
  struct Case {
    const char *what;
    bool linked;  // ~/.xtarsel a link to the node beside it
    std::function<int(const std::string &node)> make;
  };
  const Case cases[] = {
      {"FIFO", false, [](const std::string &node) { return mkfifo(node.c_str(), 0600); }},
      {"linked FIFO", true, [](const std::string &node) { return mkfifo(node.c_str(), 0600); }},
      {"device", false,
       [](const std::string &node) { return mknod(node.c_str(), S_IFCHR | 0600, makedev(1, 3)); }},
      {"linked device", true,
       [](const std::string &node) { return mknod(node.c_str(), S_IFCHR | 0600, makedev(1, 3)); }},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    unlink(file().c_str());
    const std::string node = c.linked ? home_.file("node") : file();
    unlink(node.c_str());
    if (c.make(node) != 0) {
      ADD_FAILURE() << "cannot make the node: " << strerror(errno);
      continue;
    }
    if (c.linked) {
      ASSERT_EQ(symlink("node", file().c_str()), 0);
    }
    int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(watch, 0);
    ASSERT_GE(inotify_add_watch(watch, node.c_str(), IN_OPEN), 0);
    velo_test::ChildResult r = child([] {
      alarm(20);  // a blocked open fails the test instead of hanging it
      printf("%d ", gutl_pref_get("A", "x"));
      gutl_pref_set("A", "x", 2);
      printf("%d\n", gutl_pref_write());
    });
    EXPECT_EQ(r.out, "-1 1\n") << r.err;
    EXPECT_TRUE(contains(r.err, row(36, file().c_str(), "not a regular file"))) << r.err;
    char events[4096];
    EXPECT_LT(read(watch, events, sizeof events), 0) << "the node was opened";
    close(watch);
    struct stat st;
    ASSERT_EQ(lstat(node.c_str(), &st), 0);
    EXPECT_FALSE(S_ISREG(st.st_mode));
  }
}

// A signal that ends the tool during a save (here at the save's flush)
// leaves the file whole, old or new, and nothing beside it: neither the
// new file a rename was to put in place nor a file made only to be locked.
// The tool ends by that signal.
TEST_F(GutlPref, ASignalDuringASaveLeavesNothingBeside) {
  for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT})
  for (const std::string before : {"", "A.x: 1\n"}) {
    SCOPED_TRACE(std::string(strsignal(sig)) + (before.empty() ? ", first save" : ", a file there"));
    for (const std::string &name : entries()) unlink(home_.file(name).c_str());
    if (!before.empty()) write_file(before);
    velo_test::ChildResult r = child([sig] {
      struct rlimit no_core = {0, 0};
      setrlimit(RLIMIT_CORE, &no_core);
      g_at_flush = [sig] { raise(sig); };
      gutl_pref_set("A", "x", 5);
      gutl_pref_write();
    });
    EXPECT_EQ(r.signal, sig) << r.err;
    EXPECT_EQ(entries(), std::vector<std::string>{".xtarsel"});
    const std::string now = read_file();
    EXPECT_TRUE(now == "A.x: 5\n" || (!before.empty() && now == before)) << now;
  }
}

// ---- One read per process ---------------------------------------------------

// A hand-kept file: four lines that are no preferences (a comment, a blank
// line) among two that are.
const char kHandKept[] = "! my preferences\nTool.sash: 5\n\n# sizes\nTool.width: 80\n-- end\n";

// Each line that does not parse is reported once in the process, however
// often it saves and queries after: its own save is never read again, and
// a read after another program's write reports nothing more.
TEST_F(GutlPrefHere, BadLinesAreReportedOncePerProcess) {
  const struct {
    const char *what;
    bool query_first;
    bool other_writes;  // another program appends a line before each save
  } rows[] = {
      {"queried, then three saves and queries", true, false},
      {"three saves and queries, none before", false, false},
      {"another program writes before each save", true, true},
  };
  for (const auto &r : rows) {
    SCOPED_TRACE(r.what);
    gutl_test_pref_reset();
    write_file(kHandKept);
    capture_.clear();
    if (r.query_first) {
      EXPECT_EQ(gutl_pref_get("Tool", "sash"), 5);
    }
    for (int k = 0; k < 3; ++k) {
      if (r.other_writes) std::ofstream(file(), std::ios::app) << "Other.n" << k << ": 1\n";
      gutl_pref_set("Tool", "sash", 10 + k);
      EXPECT_EQ(gutl_pref_write(), 0);
      EXPECT_EQ(gutl_pref_get("Tool", "sash"), 10 + k);
      EXPECT_EQ(gutl_pref_get("Tool", "width"), 80);
      EXPECT_EQ(gutl_pref_get("Other", ("n" + std::to_string(k)).c_str()), r.other_writes ? 1 : -1);
    }
    for (const auto &[line, text] : {std::pair<int, const char *>{1, "! my preferences\n"},
                                     {3, "\n"}, {4, "# sizes\n"}, {6, "-- end\n"}})
      EXPECT_EQ(gutl_test::count(capture_.text(), row(30, line, text)), 1u) << capture_.text();
    EXPECT_EQ(gutl_test::count(capture_.text(), "Unable to parse"), 4u) << capture_.text();
  }
}

// Writes probe now; in *past whether it got later times than st.
void write_probe(const std::string &probe, const struct stat &st, bool *past) {
  struct stat now;
  int fd = open(probe.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(futimens(fd, nullptr), 0);
  ASSERT_EQ(fstat(fd, &now), 0);
  close(fd);
  *past = now.st_ctim.tv_sec > st.st_ctim.tv_sec ||
          (now.st_ctim.tv_sec == st.st_ctim.tv_sec && now.st_ctim.tv_nsec > st.st_ctim.tv_nsec);
}

// Waits until a write made now gives a file other times than path has:
// the file system's clock may be coarser than its times' nanoseconds.
void wait_past_times_of(const std::string &path, const std::string &probe) {
  struct stat st;
  ASSERT_EQ(stat(path.c_str(), &st), 0);
  bool past = false;
  velo_test::Wait("the clock", 10000).every(1).quiet().until([&] {
    write_probe(probe, st, &past);
    return past || ::testing::Test::HasFatalFailure();
  });
  if (!past && !::testing::Test::HasFatalFailure()) FAIL() << "the clock did not move";
}

// After its own save the process keeps its table: the next query looks
// once whether the file still holds what the save left (its status, and
// its text where the status was taken within the file system's clock
// tick of a change), and reads it anew only when another program wrote it
// since (replaced it, wrote it in place at the same size, or only touched
// it); whether the save replaced the file or wrote it in place (over a
// second hard link). A query after that reads nothing.
TEST_F(GutlPrefHere, AfterItsOwnSaveAQueryReadsOnlyAnotherProgramsWrite) {
  const struct {
    const char *what;
    std::function<void(const std::string &path, const std::string &spare)> other;
    int x;  // A.x as the next query answers
  } rows[] = {
      {"nobody else", nullptr, 1},
      {"replaced by a rename",
       [](const std::string &path, const std::string &spare) {
         std::string text = velo_test::TempDir::read(path);
         text.replace(text.find("A.x: 1"), 6, "A.x: 5");
         FILE *f = fopen(spare.c_str(), "w");
         fputs(text.c_str(), f);
         fclose(f);
         ASSERT_EQ(rename(spare.c_str(), path.c_str()), 0);
       },
       5},
      {"written in place at the same size",
       [](const std::string &path, const std::string &) {
         int fd = open(path.c_str(), O_WRONLY | O_CLOEXEC);
         ASSERT_EQ(pwrite(fd, "A.x: 6", 6, 0), 6);
         close(fd);
       },
       6},
      {"touched",
       [](const std::string &path, const std::string &) {
         ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), nullptr, 0), 0);
       },
       1},
  };
  for (bool in_place : {false, true})
  for (const auto &r : rows) {
    SCOPED_TRACE(std::string(r.what) + (in_place ? ", saved in place" : ", saved by a rename"));
    gutl_test_pref_reset();
    unlink(file().c_str());
    unlink(home_.file("second").c_str());
    write_file("A.x: 1\nB.y: 2\n");
    if (in_place) {
      ASSERT_EQ(link(file().c_str(), home_.file("second").c_str()), 0);
    }
    struct stat before;
    ASSERT_EQ(stat(file().c_str(), &before), 0);
    EXPECT_EQ(gutl_pref_get("B", "y"), 2);
    gutl_pref_set("B", "y", 3);
    gutl_pref_set("C", "z", 4);
    EXPECT_EQ(gutl_pref_write(), 0);
    struct stat saved;
    ASSERT_EQ(stat(file().c_str(), &saved), 0);
    EXPECT_EQ(saved.st_ino == before.st_ino, in_place);
    if (r.other) {
      wait_past_times_of(file(), home_.file("clock"));
      r.other(file(), home_.file("spare"));
    }
    EXPECT_EQ(gutl_pref_get("A", "x"), r.x);
    EXPECT_EQ(gutl_pref_get("B", "y"), 3);
    EXPECT_EQ(gutl_pref_get("C", "z"), 4);
    g_bytes_read = 0;
    EXPECT_EQ(gutl_pref_get("A", "x"), r.x);
    EXPECT_EQ(g_bytes_read, 0u);
  }
  EXPECT_EQ(capture_.text(), "");
}

// A file far past any preferences is refused from its size at each query
// and at a save, without a byte read; the refusal is said once by the
// queries (and by the save, which answers 1), and the file, once back to
// a preferences' size, is read at the next query.
TEST_F(GutlPrefHere, AFilePastTheLimitIsRefusedUnread) {
  write_file("A.x: 1\n");
  ASSERT_EQ(truncate(file().c_str(), 17 << 20), 0);
  g_bytes_read = 0;
  for (int query = 0; query < 20; ++query) EXPECT_EQ(gutl_pref_get("A", "x"), -1);
  EXPECT_EQ(g_bytes_read, 0u);
  EXPECT_EQ(capture_.text(), gutl_test::error(row(36, file().c_str(), strerror(EFBIG))));
  capture_.clear();
  gutl_pref_set("B", "y", 2);
  EXPECT_EQ(gutl_pref_write(), 1);
  EXPECT_EQ(g_bytes_read, 0u);
  EXPECT_TRUE(contains(capture_.text(), row(36, file().c_str(), strerror(EFBIG)))) << capture_.text();
  ASSERT_EQ(truncate(file().c_str(), 7), 0);
  g_bytes_read = 0;
  EXPECT_EQ(gutl_pref_get("A", "x"), 1);
  EXPECT_EQ(g_bytes_read, 7u);
}

}  // namespace

// ---- A save keeps every line it did not change ------------------------------

// One tool's save: the item set and the file written, the write's answer
// printed.
void save(const char *class_name, const char *item_name, int value) {
  gutl_pref_set(class_name, item_name, value);
  printf("%d ", gutl_pref_write());
}

// Another tool (another process) saving one item with nothing read before.
void other_tool_saves(const char *class_name, const char *item_name, int value) {
  velo_test::ChildResult r = velo_test::run_in_child([=] {
    gutl_pref_set(class_name, item_name, value);
    _exit(gutl_pref_write());
  });
  if (r.exit_code != 0) _exit(93);
}

// Another program (an editor, a script) appending to the file.
void append(const std::string &path, const std::string &text) {
  FILE *f = fopen(path.c_str(), "a");
  if (f == nullptr) _exit(94);
  fputs(text.c_str(), f);
  fclose(f);
}

// A file's inode and link count, or {0, 0} when it is not there.
std::pair<ino_t, nlink_t> node(const std::string &path) {
  struct stat st;
  if (stat(path.c_str(), &st) != 0) return {0, 0};
  return {st.st_ino, st.st_nlink};
}

// The case table of a save: what the home holds before (planted in this
// process, which skips the row where the machine cannot set it up), what
// the tool does (in a child, whose answers are printed), and what the file
// holds after, byte for byte. Where the user keeps the file elsewhere (a
// link, a second hard link, a read-only home, another owner's file), it
// must be written where it is and stay what it was.
struct SaveRow {
  const char *name;
  std::function<void(const velo_test::TempDir &home)> plant;
  std::function<void(const std::string &file)> tool;
  std::string out;   // the tool's answers
  bool refused;      // a save answered 1, with message 29
  std::string file;  // ~/.xtarsel after, read through any link
  std::function<void(const velo_test::TempDir &home)> check;  // more; may be null
};

void PrintTo(const SaveRow &row, std::ostream *os) { *os << row.name; }

const std::string kLong = std::string(1092, 'C') + ".item: 3\n";  // 1,100 characters with its end

// The file-size limit below every size written; its signal ignored, so that
// a write past it fails instead of ending the tool.
void limit_file_size() {
  signal(SIGXFSZ, SIG_IGN);
  struct rlimit limit = {45, 45};
  setrlimit(RLIMIT_FSIZE, &limit);
}

// Drops the file-access overrides of a tool run as root, so that a
// read-only directory binds it as it binds a user.
void as_a_user() {
  if (!velo_test::honour_file_modes(true)) _exit(95);
}

// The second account; false, with the row skipped, where there is none.
bool second_account_or_skip(velo_test::Account *other) {
  std::string why;
  if (velo_test::second_account(other, &why)) return true;
  [&why] { VELO_SKIP(second_account) << why; }();
  return false;
}

// Makes the home a directory anybody may add names to (as HOME=/tmp is),
// and has the second account run script there ($0 the home); false, with
// the row skipped, where there is no second account.
bool other_account_plants(const velo_test::TempDir &home, const std::string &script) {
  velo_test::Account other;
  if (!second_account_or_skip(&other)) return false;
  chmod(home.path().c_str(), 01777);
  mkdir(home.file("dotfiles").c_str(), 0755);
  velo_test::RunResult planted = velo_test::run_as(other, "cd \"$0\" && " + script, {home.path()});
  EXPECT_EQ(planted.status, 0) << planted.err;
  return true;
}

// Makes the home the second account's, with its link .xtarsel to `to`
// (from the home), so that root's tool saves there for that account (as
// with sudo -E); `sys` a folder of root's beside. False, with the row
// skipped, where there is no second account.
bool owners_link(const velo_test::TempDir &home, const std::string &to) {
  velo_test::Account other;
  if (!second_account_or_skip(&other)) return false;
  mkdir(home.file("sys").c_str(), 0755);
  mkdir(home.file("dotfiles").c_str(), 0755);
  EXPECT_EQ(chown(home.file("dotfiles").c_str(), other.uid, other.gid), 0);
  EXPECT_EQ(symlink(to.c_str(), home.file(".xtarsel").c_str()), 0);
  EXPECT_EQ(lchown(home.file(".xtarsel").c_str(), other.uid, other.gid), 0);
  EXPECT_EQ(chown(home.path().c_str(), other.uid, other.gid), 0);
  return true;
}

// An editor replacing the file by a rename: its line added.
void editor_renames(const std::string &file) {
  FILE *f = fopen((file + "~").c_str(), "w");
  if (f == nullptr) _exit(94);
  fputs("A.x: 1\nEditor.font: 12\n", f);
  fclose(f);
  if (rename((file + "~").c_str(), file.c_str()) != 0) _exit(94);
}

// Another program appending a line at the moment the save first writes.
void appended_at_the_write(const std::string &file) {
  g_at_write = [file] { append(file, "Editor.font: 12\n"); };
}

// A file whose save of "A.x: 5" (a new line of 7 bytes) writes `size`
// bytes: comment lines, then the line it adds.
std::string file_saved_at(size_t size) {
  std::string text(size - 7, '#');
  for (size_t at = 99; at < text.size(); at += 100) text[at] = '\n';
  text.back() = '\n';
  return text;
}

// The file of a 16 MiB row untouched, without printing 16 MiB when not.
void expect_sized_file_kept(const velo_test::TempDir &home, size_t size) {
  EXPECT_TRUE(velo_test::TempDir::read(home.file(".xtarsel")) == file_saved_at(size));
}

// The second account, for the rows where it holds a lock.
velo_test::Account g_other;

void have_other_account(const velo_test::TempDir &home) {
  std::string why;
  if (!velo_test::second_account(&g_other, &why)) VELO_SKIP(second_account) << why;
  chmod(home.path().c_str(), 0755);
  chmod(home.file(".xtarsel").c_str(), 0644);
}

// Runs body while the second account holds kind (LOCK_SH or LOCK_EX) on
// the file, taken before body starts and let go after it.
void while_other_account_locks(const std::string &file, int kind,
                               const std::function<void()> &body) {
  int ready[2], done[2];
  if (pipe(ready) != 0 || pipe(done) != 0) _exit(97);
  pid_t holder = fork();
  if (holder == 0) {
    close(ready[0]);
    close(done[1]);
    if (setgroups(0, nullptr) != 0 || setresgid(g_other.gid, g_other.gid, g_other.gid) != 0 ||
        setresuid(g_other.uid, g_other.uid, g_other.uid) != 0)
      _exit(1);
    int fd = open(file.c_str(), O_RDONLY);
    if (fd < 0 || flock(fd, kind) != 0) _exit(2);
    char c = 'h';
    if (write(ready[1], &c, 1) != 1) _exit(3);
    while (read(done[0], &c, 1) > 0) {
    }
    _exit(0);
  }
  close(ready[1]);
  close(done[0]);
  char c;
  if (read(ready[0], &c, 1) != 1) _exit(98);
  body();
  close(done[1]);
  waitpid(holder, nullptr, 0);
}

// Many tools at once, each saving an item of its own again and again: all
// their answers 0.
void tools_save_at_once(int tools, int saves) {
  std::vector<pid_t> pids;
  for (int t = 0; t < tools; ++t) {
    pid_t pid = fork();
    if (pid == 0) {
      std::string cls = "P" + std::to_string(t);
      for (int i = 1; i <= saves; ++i) {
        gutl_pref_set(cls.c_str(), "n", i);
        if (gutl_pref_write() != 0) _exit(1);
      }
      _exit(0);
    }
    pids.push_back(pid);
  }
  int failed = 0;
  for (pid_t pid : pids) {
    int status = 0;
    waitpid(pid, &status, 0);
    failed += !WIFEXITED(status) || WEXITSTATUS(status) != 0;
  }
  printf("%d", failed);
}

constexpr size_t kMaxFile = size_t(16) << 20;

const std::string kNoRoom = "A.x: 1" + std::string(1015, '#') + "\n";  // 1,021 and its end
const std::string kFullLine = std::string(1017, 'C') + ".i: 3";  // 1,022 characters

const SaveRow kSaveRows[] = {
    {"AnotherProcessAddedALine",
     [](const velo_test::TempDir &home) { home.write(".xtarsel", "A.x: 1\n"); },
     [](const std::string &file) {
       printf("%d ", gutl_pref_get("A", "x"));
       append(file, "Editor.font: 12\n");
       save("A", "x", 2);
       printf("%d %d", gutl_pref_get("A", "x"), gutl_pref_get("Editor", "font"));
     },
     "1 0 2 12", false, "A.x: 2\nEditor.font: 12\n", nullptr},
    {"NoFileAtTheFirstQuery", nullptr,
     [](const std::string &file) {
       printf("%d ", gutl_pref_get("A", "x"));
       append(file, "A.x: 4\nB.y: 5\nB.z: 6\n");
       save("B", "y", 7);
       printf("%d %d", gutl_pref_get("A", "x"), gutl_pref_get("B", "y"));
     },
     "-1 0 4 7", false, "A.x: 4\nB.y: 7\nB.z: 6\n", nullptr},
    {"CommentsBlankAndMistypedLines",
     [](const velo_test::TempDir &home) {
       home.write(".xtarsel", "# my settings\nA.x: 1\n\nTool.height 30\n  B.y :On  # was Off\n");
     },
     [](const std::string &) {
       printf("%d ", gutl_pref_get("B", "y "));
       save("A", "x", 0);
       save("C", "new", 5);
     },
     "1 0 0 ", false, "# my settings\nA.x: Off\n\nTool.height 30\n  B.y :On  # was Off\nC.new: 5\n",
     nullptr},
    {"ALongLine",
     [](const velo_test::TempDir &home) { home.write(".xtarsel", "A.x: 1\n" + kLong + "B.y: 2\n"); },
     [](const std::string &) {
       printf("%d ", gutl_pref_get("A", "x"));
       save("A", "x", 9);
       save("B", "y", 8);
     },
     "1 0 0 ", false, "A.x: 9\n" + kLong + "B.y: 8\n", nullptr},
    {"NoNewlineAtTheEnd",
     [](const velo_test::TempDir &home) { home.write(".xtarsel", "A.x: 1\nA.y: 2"); },
     [](const std::string &) {
       save("A", "z", 3);
       save("B", "w", 4);
     },
     "0 0 ", false, "A.x: 1\nA.y: 2\nA.z: 3\nB.w: 4\n", nullptr},
    {"CrlfLines",
     [](const velo_test::TempDir &home) { home.write(".xtarsel", "A.x: 1\r\nB.y: 2\r\n"); },
     [](const std::string &) {
       save("A", "x", 5);
       save("A", "z", 6);
       save("C", "w", 8);
     },
     "0 0 0 ", false, "A.x: 5\r\nA.z: 6\r\nB.y: 2\r\nC.w: 8\r\n", nullptr},
    {"SetBeforeTheFirstQuery",
     [](const velo_test::TempDir &home) { home.write(".xtarsel", "A.x: 1\nB.y: 2\n"); },
     [](const std::string &) {
       printf("%d ", gutl_pref_set("A", "x", 9));
       printf("%d ", gutl_pref_get("A", "x"));  // pending, as over a file read first
       printf("%d ", gutl_pref_write());
       printf("%d", gutl_pref_get("A", "x"));
     },
     "1 1 0 9", false, "A.x: 9\nB.y: 2\n", nullptr},
    {"TwoToolsOneAfterTheOther",
     [](const velo_test::TempDir &home) { home.write(".xtarsel", "A.x: 1\nB.y: 2\n"); },
     [](const std::string &) {
       printf("%d ", gutl_pref_get("B", "y"));
       other_tool_saves("B", "y", 5);
       other_tool_saves("N", "n", 6);
       save("A", "x", 3);
       printf("%d %d", gutl_pref_get("B", "y"), gutl_pref_get("N", "n"));
     },
     "2 0 5 6", false, "A.x: 3\nB.y: 5\nN.n: 6\n", nullptr},
    {"TwoToolsAtTheSameTime",
     [](const velo_test::TempDir &home) { home.write(".xtarsel", "# keep\n"); },
     [](const std::string &) {
       // Each tool saves its own item again and again while the other does.
       pid_t tools[2];
       for (int t = 0; t < 2; ++t) {
         tools[t] = fork();
         if (tools[t] == 0) {
           const char *cls = t == 0 ? "P" : "Q";
           for (int i = 2; i <= 100; ++i) {
             gutl_pref_set(cls, "n", i);
             if (gutl_pref_write() != 0) _exit(1);
           }
           _exit(0);
         }
       }
       int failed = 0;
       for (pid_t tool : tools) {
         int status = 0;
         waitpid(tool, &status, 0);
         failed += !WIFEXITED(status) || WEXITSTATUS(status) != 0;
       }
       printf("%d", failed);
     },
     "0", false, "", [](const velo_test::TempDir &home) {
       std::string text = velo_test::TempDir::read(home.file(".xtarsel"));
       EXPECT_TRUE(text == "# keep\nP.n: 100\nQ.n: 100\n" || text == "# keep\nQ.n: 100\nP.n: 100\n")
           << text;
     }},
    // Another program (one that takes no lock: an editor, a shell's >>)
    // appending while the save writes: the save starts again over what the
    // file holds, or, written in place at that very moment, leaves one
    // whole text, never the new text with a piece of the old file's tail.
    {"AnotherProgramAppendsDuringTheSave",
     [](const velo_test::TempDir &home) { home.write(".xtarsel", "A.x: 1\n"); },
     [](const std::string &file) {
       appended_at_the_write(file);
       save("B", "y", 2);
     },
     "0 ", false, "A.x: 1\nEditor.font: 12\nB.y: 2\n", nullptr},
    {"AnotherProgramAppendsDuringAnInPlaceSave",
     [](const velo_test::TempDir &home) {
       home.write(".xtarsel", "A.x: 1\n");
       link(home.file(".xtarsel").c_str(), home.file("other").c_str());
     },
     [](const std::string &file) {
       appended_at_the_write(file);
       save("B", "y", 2);
     },
     "0 ", false, "", [](const velo_test::TempDir &home) {
       std::string text = velo_test::TempDir::read(home.file(".xtarsel"));
       EXPECT_TRUE(text == "A.x: 1\nB.y: 2\n" || text == "A.x: 1\nEditor.font: 12\nB.y: 2\n")
           << text;
     }},
    {"ReadOnlyHome",
     [](const velo_test::TempDir &home) {
       home.write(".xtarsel", "A.x: 1\nB.y: 2\n");
       chmod(home.path().c_str(), 0555);
     },
     [](const std::string &) {
       as_a_user();
       save("B", "y", 7);
     },
     "0 ", false, "A.x: 1\nB.y: 7\n", nullptr},
    {"LinkIntoAReadOnlyFolder",
     [](const velo_test::TempDir &home) {
       mkdir(home.file("dotfiles").c_str(), 0755);
       home.write("dotfiles/xtarsel", "A.x: 1\n");
       chmod(home.file("dotfiles").c_str(), 0555);
       symlink("dotfiles/xtarsel", home.file(".xtarsel").c_str());
     },
     [](const std::string &) {
       as_a_user();
       save("A", "x", 6);
     },
     "0 ", false, "A.x: 6\n", nullptr},
    {"LinkToAFileNotThereYet",
     [](const velo_test::TempDir &home) {
       mkdir(home.file("dotfiles").c_str(), 0755);
       symlink("dotfiles/xtarsel", home.file(".xtarsel").c_str());
     },
     [](const std::string &) {
       if (chdir("/") != 0) _exit(96);  // the link is read from its own folder
       save("A", "x", 6);
     },
     "0 ", false, "A.x: 6\n",
     [](const velo_test::TempDir &home) {
       struct stat st;
       ASSERT_EQ(lstat(home.file(".xtarsel").c_str(), &st), 0);
       EXPECT_TRUE(S_ISLNK(st.st_mode));
       ASSERT_EQ(stat(home.file("dotfiles/xtarsel").c_str(), &st), 0);
       EXPECT_EQ(st.st_mode & 07777, 0644u);
     }},
    {"SecondHardLink",
     [](const velo_test::TempDir &home) {
       home.write(".xtarsel", "A.x: 1\nB.y: 2\n");
       mkdir(home.file("dotfiles").c_str(), 0755);
       link(home.file(".xtarsel").c_str(), home.file("dotfiles/xtarsel").c_str());
     },
     [](const std::string &) { save("A", "x", 5); }, "0 ", false, "A.x: 5\nB.y: 2\n",
     [](const velo_test::TempDir &home) {
       EXPECT_EQ(node(home.file(".xtarsel")), node(home.file("dotfiles/xtarsel")));
       EXPECT_EQ(node(home.file(".xtarsel")).second, 2u);
     }},
    // Another owner's file (one a rename would make this user's): written in
    // place, its owner kept.
    {"AnotherOwnersFile",
     [](const velo_test::TempDir &home) {
       home.write(".xtarsel", "A.x: 1\n");
       if (chown(home.file(".xtarsel").c_str(), 65534, gid_t(-1)) != 0)
         VELO_SKIP(root) << "to give a file to another user";
     },
     [](const std::string &) { save("A", "x", 2); }, "0 ", false, "A.x: 2\n",
     [](const velo_test::TempDir &home) {
       struct stat st;
       ASSERT_EQ(stat(home.file(".xtarsel").c_str(), &st), 0);
       EXPECT_EQ(st.st_uid, 65534u);
     }},
    // In a home anybody may add names to, what another account put there is
    // neither read nor written: its link (which would lead this user's save
    // into a file of this user's that account chose, or make one where it
    // chose) and its file (which would hand it this user's preferences, and
    // this user its). This user's own link there is followed.
    {"AnotherAccountsLinkInASharedHome",
     [](const velo_test::TempDir &home) {
       if (!other_account_plants(home, "ln -s dotfiles/xtarsel .xtarsel")) return;
       home.write("dotfiles/xtarsel", "A.x: 1\n");
     },
     [](const std::string &) {
       printf("%d ", gutl_pref_get("A", "x"));
       save("A", "x", 5);
     },
     "-1 1 ", true, "", [](const velo_test::TempDir &home) {
       EXPECT_EQ(velo_test::TempDir::read(home.file("dotfiles/xtarsel")), "A.x: 1\n");
     }},
    {"AnotherAccountsDanglingLinkInSharedHome",
     [](const velo_test::TempDir &home) {
       other_account_plants(home, "ln -s dotfiles/new .xtarsel");
     },
     [](const std::string &) { save("A", "x", 5); }, "1 ", true, "",
     [](const velo_test::TempDir &home) {
       EXPECT_NE(access(home.file("dotfiles/new").c_str(), F_OK), 0);
     }},
    {"AnotherAccountsFileInASharedHome",
     [](const velo_test::TempDir &home) {
       other_account_plants(home, "printf 'Planted.k: 7\\n' > .xtarsel && chmod 0666 .xtarsel");
     },
     [](const std::string &) {
       printf("%d ", gutl_pref_get("Planted", "k"));
       save("A", "x", 5);
     },
     "-1 1 ", true, "Planted.k: 7\n", [](const velo_test::TempDir &home) {
       struct stat st;
       ASSERT_EQ(stat(home.file(".xtarsel").c_str(), &st), 0);
       EXPECT_NE(st.st_uid, geteuid());
     }},
    {"OwnLinkInASharedHome",
     [](const velo_test::TempDir &home) {
       if (!other_account_plants(home, "true")) return;
       home.write("dotfiles/xtarsel", "A.x: 1\n");
       symlink("dotfiles/xtarsel", home.file(".xtarsel").c_str());
     },
     [](const std::string &) {
       printf("%d ", gutl_pref_get("A", "x"));
       save("A", "x", 5);
     },
     "1 0 ", false, "A.x: 5\n", nullptr},
    // Root saving with another account's HOME (sudo -E) goes where that
    // account's link leads only to a file of that account's: never into a
    // file of root's, and it makes none there (one of root's in a folder of
    // root's, or one of the account's where only root may write).
    {"RootForOwnersLinkToTheirFile",
     [](const velo_test::TempDir &home) {
       if (!owners_link(home, "dotfiles/xtarsel")) return;
       home.write("dotfiles/xtarsel", "A.x: 1\n");
       struct stat st;
       ASSERT_EQ(stat(home.file("dotfiles").c_str(), &st), 0);
       ASSERT_EQ(chown(home.file("dotfiles/xtarsel").c_str(), st.st_uid, st.st_gid), 0);
     },
     [](const std::string &) { save("A", "x", 2); }, "0 ", false, "A.x: 2\n", nullptr},
    {"RootForOwnersLinkToRootsFile",
     [](const velo_test::TempDir &home) {
       if (owners_link(home, "sys/file")) home.write("sys/file", "root: 1\n");
     },
     [](const std::string &) { save("A", "x", 2); }, "1 ", true, "root: 1\n", nullptr},
    {"RootForOwnersDanglingLink",
     [](const velo_test::TempDir &home) { owners_link(home, "sys/made"); },
     [](const std::string &) { save("A", "x", 2); }, "1 ", true, "",
     [](const velo_test::TempDir &home) {
       EXPECT_NE(access(home.file("sys/made").c_str(), F_OK), 0) << "made where only root may";
     }},
    // Written in place, a save that fails keeps the old bytes whole: past the
    // file-size limit, and when the shorter text cannot be cut to its size.
    {"SecondHardLinkPastTheSizeLimit",
     [](const velo_test::TempDir &home) {
       home.write(".xtarsel", "A.x: 1\n# a comment that makes it longer\n");
       link(home.file(".xtarsel").c_str(), home.file("other").c_str());
     },
     [](const std::string &) {
       limit_file_size();
       save("A", "toolong", 123456);
     },
     "1 ", true, "A.x: 1\n# a comment that makes it longer\n",
     [](const velo_test::TempDir &home) {
       EXPECT_EQ(node(home.file(".xtarsel")), node(home.file("other")));
       EXPECT_EQ(node(home.file("other")).second, 2u);
     }},
    {"SecondHardLinkThatCannotBeCut",
     [](const velo_test::TempDir &home) {
       home.write(".xtarsel", "A.x: 123456789\nB.y: 2\n");
       link(home.file(".xtarsel").c_str(), home.file("other").c_str());
     },
     [](const std::string &) {
       gutl_pref_get("A", "x");
       if (!velo_test::fail_syscall(SYS_ftruncate, EIO)) _exit(91);
       save("A", "x", 1);
     },
     "1 ", true, "A.x: 123456789\nB.y: 2\n",
     [](const velo_test::TempDir &home) {
       EXPECT_EQ(node(home.file(".xtarsel")), node(home.file("other")));
     }},
    // A save never writes what the next read would refuse: a text past
    // 16 MiB is refused whole, the file untouched.
    {"SixteenMiBOneByteUnder",
     [](const velo_test::TempDir &home) { home.write(".xtarsel", file_saved_at(kMaxFile - 1)); },
     [](const std::string &) { save("A", "x", 5); }, "0 ", false, "",
     [](const velo_test::TempDir &home) {
       EXPECT_EQ(velo_test::TempDir::read(home.file(".xtarsel")).size(), kMaxFile - 1);
     }},
    {"SixteenMiBAtTheLimit",
     [](const velo_test::TempDir &home) { home.write(".xtarsel", file_saved_at(kMaxFile)); },
     [](const std::string &) {
       save("A", "x", 5);
       gutl_test_pref_reset();
       printf("%d", gutl_pref_get("A", "x"));
     },
     "0 5", false, "",
     [](const velo_test::TempDir &home) {
       EXPECT_EQ(velo_test::TempDir::read(home.file(".xtarsel")).size(), kMaxFile);
     }},
    {"SixteenMiBOneByteOver",
     [](const velo_test::TempDir &home) { home.write(".xtarsel", file_saved_at(kMaxFile + 1)); },
     [](const std::string &) {
       save("A", "x", 5);
       gutl_test_pref_reset();
       printf("%d", gutl_pref_get("A", "x"));
     },
     "1 -1", true, "",
     [](const velo_test::TempDir &home) { expect_sized_file_kept(home, kMaxFile + 1); }},
    // Under a file-size limit the save is refused and said, the tool not
    // ended by the limit's signal, whether it writes by a rename or in place.
    {"PastTheFileSizeLimit",
     [](const velo_test::TempDir &home) { home.write(".xtarsel", std::string(4089, '#') + "\n"); },
     [](const std::string &) {
       struct rlimit limit = {4096, 4096};
       setrlimit(RLIMIT_FSIZE, &limit);
       save("A", "x", 5);
     },
     "1 ", true, std::string(4089, '#') + "\n", nullptr},
    {"PastTheFileSizeLimitInPlace",
     [](const velo_test::TempDir &home) {
       home.write(".xtarsel", std::string(4089, '#') + "\n");
       link(home.file(".xtarsel").c_str(), home.file("other").c_str());
     },
     [](const std::string &) {
       struct rlimit limit = {4096, 4096};
       setrlimit(RLIMIT_FSIZE, &limit);
       save("A", "x", 5);
     },
     "1 ", true, std::string(4089, '#') + "\n", nullptr},
    // Ten tools saving at once: every save lands, none refused.
    {"TenToolsTwoHundredSavesEach",
     [](const velo_test::TempDir &home) { home.write(".xtarsel", "# keep\n"); },
     [](const std::string &) { tools_save_at_once(10, 200); }, "0", false, "",
     [](const velo_test::TempDir &home) {
       std::string text = velo_test::TempDir::read(home.file(".xtarsel"));
       EXPECT_EQ(text.rfind("# keep\n", 0), 0u) << text;
       for (int t = 0; t < 10; ++t)
         EXPECT_TRUE(contains(text, "P" + std::to_string(t) + ".n: 200\n")) << text;
     }},
    // Another account that may read the file holds its lock: neither the
    // user's saves nor reads wait on it.
    {"AnotherAccountHoldsASharedLock",
     [](const velo_test::TempDir &home) {
       home.write(".xtarsel", "A.x: 1\n");
       have_other_account(home);
     },
     [](const std::string &file) {
       while_other_account_locks(file, LOCK_SH, [] {
         printf("%d ", gutl_pref_get("A", "x"));
         save("A", "x", 2);
       });
     },
     "1 0 ", false, "A.x: 2\n", nullptr},
    {"AnotherAccountHoldsAnExclusiveLock",
     [](const velo_test::TempDir &home) {
       home.write(".xtarsel", "A.x: 1\n");
       have_other_account(home);
     },
     [](const std::string &file) {
       while_other_account_locks(file, LOCK_EX, [] {
         printf("%d ", gutl_pref_get("A", "x"));
         save("A", "x", 2);
       });
     },
     "1 0 ", false, "A.x: 2\n", nullptr},
    // In a home others may add names to, another account's file where the
    // user's lock goes leaves the save to the file's own lock, which that
    // account may hold too: it delays the save, never stops it.
    {"AnotherAccountsFileByTheLocksName",
     [](const velo_test::TempDir &home) {
       home.write(".xtarsel", "A.x: 1\n");
       have_other_account(home);
       chmod(home.path().c_str(), 01777);
       home.write(".xtarsel.lock", "");
       chmod(home.file(".xtarsel.lock").c_str(), 0600);
       if (chown(home.file(".xtarsel.lock").c_str(), g_other.uid, g_other.gid) != 0)
         ADD_FAILURE() << strerror(errno);
     },
     [](const std::string &file) {
       while_other_account_locks(file, LOCK_SH, [] {
         printf("%d ", gutl_pref_get("A", "x"));
         save("A", "x", 2);
       });
     },
     "1 0 ", false, "A.x: 2\n", nullptr},
    // A value its line has no room for is refused alone: the saves after it
    // go on, and it is not tried again.
    {"ARefusedValueThenOtherSaves",
     [](const velo_test::TempDir &home) { home.write(".xtarsel", kNoRoom); },
     [](const std::string &) {
       save("A", "x", 123456);
       save("B", "y", 2);
       save("C", "z", 3);
       printf("%d %d", gutl_pref_get("A", "x"), gutl_pref_get("B", "y"));
     },
     "1 0 0 1 2", true, kNoRoom + "B.y: 2\nC.z: 3\n", nullptr},
    // A line of 1,022 characters and its newline (the reader takes the line,
    // then the newline alone) can be changed.
    {"ALineOf1022AndItsNewline",
     [](const velo_test::TempDir &home) { home.write(".xtarsel", kFullLine + "\n"); },
     [](const std::string &) {
       const std::string cls(1017, 'C');
       printf("%d ", gutl_pref_set(cls.c_str(), "i", 4));
       printf("%d ", gutl_pref_write());
       gutl_test_pref_reset();
       printf("%d", gutl_pref_get(cls.c_str(), "i"));
     },
     "1 0 4", false, std::string(1017, 'C') + ".i: 4\n", nullptr},
    // Killed outright during the save (no signal can be held): the file
    // whole and nothing beside it, when killed while the new file is
    // written; a new file named but not yet renamed goes with the next save.
    {"KilledWhileTheNewFileIsWritten",
     [](const velo_test::TempDir &home) { home.write(".xtarsel", "A.x: 1\n"); },
     [](const std::string &) {
       g_at_flush = [] { raise(SIGKILL); };
       save("A", "x", 2);
     },
     "", false, "A.x: 1\n", nullptr},
    {"KilledAtTheRenameThenSavedAgain",
     [](const velo_test::TempDir &home) { home.write(".xtarsel", "A.x: 1\n"); },
     [](const std::string &) {
       velo_test::run_in_child([] {
         g_at_rename = [] { raise(SIGKILL); };
         gutl_pref_set("A", "x", 2);
         gutl_pref_write();
       });
       save("B", "y", 3);
     },
     "0 ", false, "A.x: 1\nB.y: 3\n", nullptr},
    // A file with a second hard link (written in place) that an editor
    // replaces by a rename while the save reads it: the save writes only
    // into the file the name leads to, starting again over the editor's.
    {"SecondLinkAndAnEditorsRenameInTheRead",
     [](const velo_test::TempDir &home) {
       home.write(".xtarsel", "A.x: 1\n");
       link(home.file(".xtarsel").c_str(), home.file("other").c_str());
     },
     [](const std::string &file) {
       g_at_read = [file] { editor_renames(file); };
       save("B", "y", 2);
     },
     "0 ", false, "A.x: 1\nEditor.font: 12\nB.y: 2\n", nullptr},
    // An editor that replaces the file by a rename while the save writes:
    // the save starts again over the editor's file.
    {"AnEditorRenamesDuringTheSave",
     [](const velo_test::TempDir &home) { home.write(".xtarsel", "A.x: 1\n"); },
     [](const std::string &file) {
       g_at_write = [file] { editor_renames(file); };
       save("B", "y", 2);
     },
     "0 ", false, "A.x: 1\nEditor.font: 12\nB.y: 2\n", nullptr},
};

class GutlPrefSave : public GutlPref, public testing::WithParamInterface<SaveRow> {
 protected:
  void TearDown() override {
    // Folders made read-only go back, so that the home can be removed.
    chmod(home_.path().c_str(), 0755);
    chmod(home_.file("dotfiles").c_str(), 0755);
    GutlPref::TearDown();
  }
};

TEST_P(GutlPrefSave, KeepsEveryLineItDidNotChange) {
  const SaveRow &c = GetParam();
  if (c.plant) c.plant(home_);
  if (IsSkipped()) return;
  const std::string path = file();
  velo_test::ChildResult r = child([&c, &path] { c.tool(path); });
  ASSERT_NE(r.exit_code, 91) << "no seccomp filter here";
  ASSERT_NE(r.exit_code, 93) << "another tool's save failed: " << r.err;
  ASSERT_NE(r.exit_code, 95) << "the file modes cannot bind here";
  EXPECT_EQ(r.out, c.out) << r.err;
  if (!c.file.empty()) {
    EXPECT_EQ(read_file(), c.file);
  }
  EXPECT_EQ(contains(r.err, row(29)), c.refused) << r.err;
  if (c.check) c.check(home_);
  // Nothing is left beside the file.
  for (const std::string &name : entries())
    EXPECT_EQ(name.find(".xtarsel."), std::string::npos) << name;
}

INSTANTIATE_TEST_SUITE_P(, GutlPrefSave, testing::ValuesIn(kSaveRows),
                         [](const testing::TestParamInfo<SaveRow> &info) {
                           return std::string(info.param.name);
                         });
