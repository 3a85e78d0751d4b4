// Preferences against a real ~/.xtarsel in a temporary HOME, one child per
// case where the process's own environment matters, else in this process
// with the table reset around each test: values, names, bad lines, pending
// changes, writes that must never lose the old file, the dump, and the
// exported list helpers.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <stdarg.h>
#include <stdio.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/time.h>
#include <unistd.h>

#include <dirent.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "gutl.h"
#include "gutl_test_support.h"
#include "support/child_process.h"
#include "support/file_modes.h"
#include "support/imsg_capture.h"
#include "support/scoped_env.h"
#include "support/syscall_fault.h"
#include "support/tempdir.h"
#include "sim_test.h"

namespace {

// A row of _gutl_gutl_msg_table formatted as the library prints it.
std::string row(int position, ...) {
  char text[4096];
  va_list ap;
  va_start(ap, position);
  vsnprintf(text, sizeof text, _gutl_gutl_msg_table.texts[position], ap);
  va_end(ap);
  return text;
}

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

  std::vector<std::string> entries() const {
    std::vector<std::string> names;
    DIR *d = opendir(home_.path().c_str());
    while (struct dirent *e = readdir(d))
      if (std::string(e->d_name) != "." && std::string(e->d_name) != "..") names.push_back(e->d_name);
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
  EXPECT_EQ(read_file(), "A.x: On\nB.y: 5\nB.z: 3\nC.n: Off\n");

  // A set before the first query is still lost to the read, as ever.
  velo_test::ChildResult lost = child([] {
    gutl_pref_set("A", "x", 9);
    printf("%d ", gutl_pref_get("A", "x"));
    printf("%d\n", gutl_pref_write());
  });
  EXPECT_EQ(lost.out, "1 0\n");
}

// The lowest descriptor an open would get now.
int next_descriptor() {
  int fd = dup(0);
  close(fd);
  return fd;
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
      {"malformed line", "A.x: On\nbad line\nB.y: 2\nB.z: 3\n", nullptr,
       [](const std::string &) { return true; }, nullptr, 0, false, "2 0 changed", changed},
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

TEST_F(GutlPref, InterruptedWriteLeavesTheOldFile) {
  write_file("Old.k: 1\n");
  velo_test::ChildResult killed = child([] {
    set_many();
    gutl_pref_write();
  });
  EXPECT_EQ(killed.signal, SIGXFSZ);
  EXPECT_EQ(read_file(), "Old.k: 1\n");

  // Remove what the killed child left behind, then fail without the signal.
  for (const std::string &name : entries())
    if (name != ".xtarsel") unlink(home_.file(name).c_str());
  velo_test::ChildResult failed = child([] {
    signal(SIGXFSZ, SIG_IGN);
    set_many();
    printf("%d\n", gutl_pref_write());
  });
  EXPECT_EQ(failed.out, "1\n");
  EXPECT_TRUE(contains(failed.err, row(29))) << failed.err;
  EXPECT_EQ(read_file(), "Old.k: 1\n");
  EXPECT_EQ(entries(), std::vector<std::string>{".xtarsel"});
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

// When the new file's mode cannot be set or no stream made on it, the save
// shows message 29 and answers 1, and nothing is left in the directory.
TEST_F(GutlPref, AFirstSaveThatCannotSetUpItsFileLeavesNothing) {
  const struct {
    const char *call;
    long nr;
    int err;
    std::optional<velo_test::SyscallArg> arg;
  } cases[] = {
      {"fchmod", SYS_fchmod, EPERM, std::nullopt},
      // the descriptor's flags fdopen asks for
      {"fdopen", SYS_fcntl, EBADF, velo_test::SyscallArg{1, F_GETFL}},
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

  // The writer stores the pending values; the table is not the list.
  list->items->pending = 0;
  pref_new_item(list->next, "d", 7);
  EXPECT_EQ(pref_write_values(list), 0);
  EXPECT_EQ(read_file(), "T.a: Off\nT.b: 12\nT.a: 4\nU.c: -3\nU.d: 7\n");
  EXPECT_EQ(gutl_pref_get("U", "d"), 7);

  // No home directory: nothing read, nothing written, 0.
  sim_test::fail("sysutl_get_homedir", 1, sim_test::kPlannedFailure, "", sim_test::kForever);
  EXPECT_EQ(pref_read_values(), nullptr);
  EXPECT_EQ(pref_write_values(again), 0);
  EXPECT_EQ(read_file(), "T.a: Off\nT.b: 12\nT.a: 4\nU.c: -3\nU.d: 7\n");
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
// order of the file and of the changes, whether the file was read before
// the changes or by the write; many new items in one class included.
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
    EXPECT_EQ(read_file(), "A.x: 5\nA.x: 2\nA.z: 6\nB.y: 3\nC.w: 8\n" + tail);
    EXPECT_EQ(gutl_pref_get("A", "x"), 5);
    EXPECT_EQ(gutl_pref_get("M", "i999"), 1001);
    EXPECT_EQ(gutl_pref_get("M", "i1000"), -1);
  }
}

// A FIFO at the preferences path is no preferences file: the first query
// answers at once, with the failure, instead of waiting for a writer.
TEST_F(GutlPref, AFifoIsNoFile) {
  ASSERT_EQ(mkfifo(file().c_str(), 0600), 0);
  velo_test::ChildResult r = child([] {
    alarm(20);  // a blocked open fails the test instead of hanging it
    printf("%d\n", gutl_pref_get("A", "x"));
  });
  EXPECT_EQ(r.out, "-1\n") << r.err;
  EXPECT_TRUE(contains(r.err, row(36, file().c_str(), "not a regular file"))) << r.err;
  struct stat st;
  ASSERT_EQ(lstat(file().c_str(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));
}

}  // namespace
