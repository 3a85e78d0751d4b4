// Group-file loading against temporary trees, one child per case since the
// files are read once per process: the search path, which file wins, the
// messages for files that cannot serve, class links, aliases, the dump of a
// realistic tree; and every loader of libvelogutl and libvelogu (the search
// path's lookups, the menu folders and files, the help script) failing
// first and then working.
#include <dlfcn.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <ostream>
#include <string>
#include <thread>

#include "sim_test.h"
#include "gu.h"
#include "gutl.h"
#include "gutl_msg_table.h"
#include "gutl_test_support.h"
#include "support/child_process.h"
#include "support/file_modes.h"
#include "support/imsg_capture.h"
#include "support/scoped_env.h"
#include "support/second_account.h"
#include "support/skip.h"
#include "support/syscall_fault.h"
#include "support/tempdir.h"

// A putenv that fails on request, as when the environment cannot grow; the
// library's call reaches this one before the C library's.
namespace {
bool g_putenv_fails = false;
}

extern "C" int putenv(char *entry) noexcept {
  if (g_putenv_fails) {
    errno = ENOMEM;
    return -1;
  }
  static auto *real = reinterpret_cast<int (*)(char *)>(dlsym(RTLD_NEXT, "putenv"));
  return real(entry);
}

namespace {

using gutl_test::error;
using gutl_test::next_descriptor;
using gutl_test::row;
using gutl_test::warning;

// Root menus and their menus as "root[file](menu menu)" lines.
std::string shape() {
  std::string s;
  for (gutl_menu_def *r = gutl_mnu_get_menu_defs(); r; r = r->next_root) {
    s += std::string(r->name) + "[" + std::to_string(r->file_number) + "](";
    for (gutl_menu_def *m = r->next; m; m = m->next) s += std::string(m->name) + " ";
    s += ")\n";
  }
  return s;
}

class GutlMnu : public GutlTest {
 protected:
  void SetUp() override {
    GutlTest::SetUp();
    mkdir(tree_.file("home").c_str(), 0755);
    mkdir(tree_.file("velo").c_str(), 0755);
  }
  std::string dir(const std::string &name) {
    std::string d = tree_.file(name);
    for (size_t at = 0; at != std::string::npos;) {
      at = name.find('/', at + 1);
      mkdir(tree_.file(name.substr(0, at)).c_str(), 0755);
    }
    return d;
  }
  std::string write(const std::string &name, const std::string &text) {
    return tree_.write(name, text);
  }
  // Runs body in a child with HOME, VELO_HOME and the locale variables set
  // for the tree; env adds or overrides.
  velo_test::ChildResult child(const std::function<void()> &body, velo_test::EnvList env = {}) {
    home_ = tree_.file("home");
    velo_ = tree_.file("velo");
    velo_test::EnvList all = {{"HOME", home_.c_str()},   {"VELO_HOME", velo_.c_str()},
                              {"LC_ALL", nullptr},       {"LC_CTYPE", nullptr},
                              {"LANG", nullptr},         {"GRP_PATH", nullptr},
                              {"TARSEL_DBG_GRP", nullptr}, {"IMSG_VERBOSITY", nullptr},
                              {"IMSG_TRACE", nullptr}};
    for (auto &e : env) all.push_back(e);
    return velo_test::run_in_child(
        [&body] {
          std::setlocale(LC_ALL, "C.UTF-8");
          body();
        },
        all);
  }
  velo_test::TempDir tree_;
  std::string home_, velo_;
};

const char kTools[] = "RootMenu Tools _T\n{\n Open f.exec \"open %SELECTION()\"\n}\n";

TEST_F(GutlMnu, SearchPathSetIsUsedAsIs) {
  std::string d = dir("d");
  write("d/tools.grp", kTools);
  std::string path = d + ":/nonexistent";
  auto r = child(
      [] {
        std::fputs(shape().c_str(), stdout);
        std::fputs(getenv("GRP_PATH"), stdout);
      },
      {{"GRP_PATH", path.c_str()}, {"IMSG_VERBOSITY", "2"}, {"IMSG_TRACE", "mnu:2"}});
  EXPECT_EQ(r.out, "tools.grp[1]()\n" + path);
  EXPECT_EQ(r.err.find("$GRP_PATH is"), std::string::npos) << r.err;
}

TEST_F(GutlMnu, SearchPathBuiltFromHomeConfigAndLocale) {
  std::string home = tree_.file("home"), config = tree_.file("velo/config");
  dir("velo/config/nls/grp.xx");
  write("velo/config/nls/grp.f", "a file, not a directory");
  struct Case {
    const char *lang;
    std::string path;
  } cases[] = {
      {nullptr, home + "/.grp:" + config + "/grp"},
      {"xx", home + "/.grp:" + config + "/nls/grp.xx"},
      {"yy", home + "/.grp:" + config + "/grp"},
  };
  for (const Case &c : cases) {
    auto r = child(
        [] {
          std::fputs(getenv("GRP_PATH") ? "" : "unset", stdout);
          gutl_mnu_get_menu_defs();
          std::fputs(getenv("GRP_PATH"), stdout);
        },
        {{"LANG", c.lang}, {"IMSG_VERBOSITY", "2"}, {"IMSG_TRACE", "mnu:2"}});
    EXPECT_EQ(r.out, "unset" + c.path) << (c.lang ? c.lang : "no LANG");
    EXPECT_NE(r.err.find(row(GUTL_MSG_GRP_PATH, c.path.c_str())), std::string::npos) << r.err;
  }
  // LC_ALL comes first, even empty; a locale path through a file is reported.
  auto r = child([] { gutl_mnu_get_menu_defs(); std::fputs(getenv("GRP_PATH"), stdout); },
                 {{"LC_ALL", "f/g"}, {"LANG", "xx"}});
  EXPECT_EQ(r.out, home + "/.grp:" + config + "/grp");
  std::string nls = config + "/nls/grp.f/g";
  EXPECT_EQ(r.err, warning(row(GUTL_MSG_STAT_LOCALE, nls.c_str(), strerror(ENOTDIR))));
  // A home far beyond the old fixed buffer still leads the path.
  std::string long_home = tree_.file(std::string(3000, 'h'));
  r = child([] { gutl_mnu_get_menu_defs(); std::fputs(getenv("GRP_PATH"), stdout); },
            {{"HOME", long_home.c_str()}, {"LANG", "xx"}});
  EXPECT_EQ(r.out, long_home + "/.grp:" + config + "/nls/grp.xx");
}

// A search path that cannot be put into the environment: message 27,
// nothing loaded, and the next call tries again.
TEST_F(GutlMnu, SearchPathThatCannotBeSetLoadsNothingYet) {
  dir("home/.grp");
  write("home/.grp/tools.grp", kTools);
  auto r = child([] {
    g_putenv_fails = true;
    std::printf("%d ", gutl_mnu_get_menu_defs() == nullptr);
    g_putenv_fails = false;
    std::printf("%d ", gutl_mnu_get_menu_defs() == nullptr);
    std::printf("%d ", getenv("GRP_PATH") == nullptr);
    std::printf("%d\n", gutl_mnu_get_class_menus("a", "b") == nullptr);
  });
  EXPECT_EQ(r.out, "1 0 0 1\n");
  EXPECT_EQ(r.err, error(row(GUTL_MSG_OUT_OF_MEMORY)));
  // The same tree loads when the environment takes the path.
  r = child([] { std::fputs(shape().c_str(), stdout); });
  EXPECT_EQ(r.out, "tools.grp[1]()\n") << r.err;
}

TEST_F(GutlMnu, EarlierDirectoryWinsAndDebugShowsTheLoser) {
  std::string one = dir("one"), two = dir("two");
  write("one/tools.grp", kTools);
  write("two/tools.grp", "RootMenu Other\n{\n}\n");
  write("two/alpha.grp", "RootMenu Alpha\n{\n}\n");
  std::string path = one + ":" + two;
  auto body = [] {
    std::fputs(shape().c_str(), stdout);
    std::fputs(gutl_mnu_get_menu_defs()->next_root->label, stdout);
  };
  auto r = child(body, {{"GRP_PATH", path.c_str()}});
  EXPECT_EQ(r.out, "alpha.grp[2]()\ntools.grp[1]()\nTools");
  EXPECT_EQ(r.err, "");
  for (const char *debug : {"1", "99999999999999999999"}) {
    r = child(body, {{"GRP_PATH", path.c_str()}, {"TARSEL_DBG_GRP", debug}});
    std::string shadowed = two + "/tools.grp";
    EXPECT_EQ(r.err, warning(row(GUTL_MSG_ROOT_SHADOWED, "tools.grp", shadowed.c_str()))) << debug;
  }
  r = child(body, {{"GRP_PATH", path.c_str()}, {"TARSEL_DBG_GRP", "0"}});
  EXPECT_EQ(r.err, "");
}

// TARSEL_DBG_GRP as gutl_debug_grp reads it: a non-zero number (or one too
// large to hold) turns the debug on; the value is read once per process.
TEST_F(GutlMnu, DebugSwitchReadOnce) {
  const struct {
    const char *value;  // null: unset
    int on;
  } cases[] = {{nullptr, 0}, {"", 0}, {"0", 0}, {"00", 0}, {"x1", 0}, {"1", 1},
               {"7abc", 1}, {"-1", 1}, {"99999999999999999999", 1}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.value ? c.value : "(unset)");
    gutl_test_mnu_reset();
    velo_test::ScopedEnv debug("TARSEL_DBG_GRP", c.value);
    EXPECT_EQ(gutl_debug_grp(), c.on);
    velo_test::ScopedEnv changed("TARSEL_DBG_GRP", c.on ? "0" : "1");
    EXPECT_EQ(gutl_debug_grp(), c.on) << "read once";
  }
  gutl_test_mnu_reset();
}

TEST_F(GutlMnu, FilesThatCannotServe) {
  std::string d = dir("d");
  dir("d/folder.grp");
  write("d/menus.grp", "Menu a\n{\n}\n");
  write("d/twice.grp", "RootMenu r\n{\n}\nMenu m\n{\n}\nMenu m\n{\n}\nRootMenu s\n{\n}\n");
  auto r = child([] { std::fputs(shape().c_str(), stdout); }, {{"GRP_PATH", d.c_str()}});
  EXPECT_EQ(r.out, "twice.grp[2](m )\n");
  std::string folder = d + "/folder.grp", menus = d + "/menus.grp", twice = d + "/twice.grp";
  EXPECT_EQ(r.err, warning(row(GUTL_MSG_OPEN_FILE, folder.c_str(), strerror(EISDIR))) +
                       error(row(GUTL_MSG_NO_ROOT_MENU, menus.c_str())) +
                       error(row(GUTL_MSG_DUPLICATE_MENU, "m", 10, twice.c_str())) +
                       error(row(GUTL_MSG_DUPLICATE_MENU, "twice.grp", 13, twice.c_str())));
}

// A root menu after the file's other menus leads the file's chain; a second
// root menu takes the file's name as the first did, so it meets the first
// as a duplicate (message 6), never as a second root (message 5).
TEST_F(GutlMnu, ARootMenuAfterMenusLeadsItsFile) {
  std::string d = dir("d");
  write("d/late.grp", "Menu a\n{\n}\nMenu b\n{\n}\nRootMenu Late\n{\n x f.menu a\n}\n"
                      "RootMenu Again\n{\n}\n");
  auto r = child(
      [] {
        std::fputs(shape().c_str(), stdout);
        std::fputs(gutl_mnu_get_menu_defs()->label, stdout);
      },
      {{"GRP_PATH", d.c_str()}});
  EXPECT_EQ(r.out, "late.grp[1](a b )\nLate");
  std::string late = d + "/late.grp";
  EXPECT_EQ(r.err, error(row(GUTL_MSG_DUPLICATE_MENU, "late.grp", 14, late.c_str())));
}

// Only a caller that registers records of its own can bring a second root
// menu of another name: it is refused with message 5 and freed.
TEST_F(GutlMnu, ARegisteredRootMenuOfAnotherNameIsRefused) {
  auto root_named = [](const char *name) {
    gutl_menu_def *m = static_cast<gutl_menu_def *>(gu_malloc(sizeof(gutl_menu_def)));
    *m = gutl_menu_def();
    m->name = gu_strdup(name);
    m->root = 1;
    for (const char *p = name; *p; ++p) m->hash = m->hash * 2 + uint32_t(uint8_t(*p));
    return m;
  };
  velo_test::ImsgCapture capture;
  gutl_mnu_register_menu(root_named("one"));
  EXPECT_EQ(capture.text(), "");
  gutl_mnu_register_menu(root_named("two"));
  EXPECT_EQ(capture.text(), error(row(GUTL_MSG_MULTIPLE_ROOTS, mnu_yylineno, "", "two")));
}

// A failed pattern lookup hands out what was read before it, unsorted, and
// the next call, finding the lookup working, loads everything.
TEST_F(GutlMnu, FailedPatternLookupKeepsWhatWasReadUntilItWorks) {
  std::string one = dir("one"), two = dir("two"), three = dir("three");
  write("one/zed.grp", "RootMenu z\n{\n}\n");
  write("two/abc.grp", "RootMenu a\n{\n}\n");
  write("three/mid.grp", "RootMenu m\n{\n}\n");
  std::string path = one + ":" + two + ":" + three;
  auto r = child(
      [] {
        sim_test::fail("fileutl_resolve_pattern_index", 3, EACCES);
        std::fputs(shape().c_str(), stdout);
        std::fputs(shape().c_str(), stdout);
      },
      {{"GRP_PATH", path.c_str()}});
  EXPECT_EQ(r.out, "zed.grp[1]()\nabc.grp[2]()\nabc.grp[2]()\nmid.grp[3]()\nzed.grp[1]()\n");
  EXPECT_EQ(r.err, error(row(GUTL_MSG_RESOLVE_NAMES, strerror(EACCES))));
}

TEST_F(GutlMnu, ClassesLinkEveryFileOfTheirScopes) {
  std::string d = dir("d");
  write("d/f1.grp", "Scope a, b : x\nRootMenu one\n{\n}\n");
  write("d/f2.grp", "RootMenu two\n{\n}\nScope b,c : y\n");
  write("d/f3.grp", "Scope lonely : z\nMenu m\n{\n}\n");
  auto r = child(
      [] {
        for (gutl_class_cell *c = gutl_mnu_get_class_menus("a", nullptr); c; c = c->next) {
          std::printf("%s:%s", c->class_name, c->first_root ? c->first_root->name : "-");
          for (gutl_class_node *n = c->further; n; n = n->next)
            std::printf("+%s/%s", n->class_name, n->root_menu->name);
          std::printf(" ");
        }
        gutl_class_cell *c = gutl_mnu_get_class_menus("nope", "c");
        std::printf("| %s", c ? c->class_name : "null");
        c = gutl_mnu_get_class_menus("b", "c");
        std::printf(" %s", c ? c->class_name : "null");
        c = gutl_mnu_get_class_menus(nullptr, "nope");
        std::printf(" %s", c ? c->class_name : "null");
      },
      {{"GRP_PATH", d.c_str()}});
  EXPECT_EQ(r.out, "a:f1.grp b:f1.grp+b/f2.grp c:f2.grp lonely:- | c b null");
}

TEST_F(GutlMnu, AliasesCopyTheirTarget) {
  std::string d = dir("d");
  write("d/tools.grp",
        "RootMenu T\n{\n Open %FILE[2+] & f.exec open f.beep\n \"a/b\" f.exec ab\n}\n"
        "Menu Edit\n{\n Undo f.exec undo\n}\n");
  write("d/use.grp",
        "RootMenu U\n{\n o f.alias tools.grp/root/Open\n u f.alias tools.grp/Edit/Undo\n"
        " s f.alias tools.grp/root/a/b\n bad f.alias tools.grp/Edit\n none f.alias\n}\n");
  auto r = child(
      [] {
        gutl_menu_def *use = gutl_mnu_get_menu_defs()->next_root;
        for (gutl_menu_item *i = use->items; i; i = i->next) {
          std::printf("%s:%s[%d,%d]%d", i->label, i->selection_type ? i->selection_type : "-",
                      i->lowest, i->highest, i->background);
          for (gutl_menu_func *f = i->functions; f; f = f->next)
            std::printf(" %s(%s)", f->name, f->argument ? f->argument : "");
          std::printf(" root=%s\n", i->root_menu->name);
        }
      },
      {{"GRP_PATH", d.c_str()}});
  EXPECT_EQ(r.out,
            "o:%FILE[2+][2,-1]1 f.exec(open) f.beep() root=use.grp\n"
            "u:-[1,1]0 f.exec(undo) root=use.grp\n"
            "s:-[1,1]0 f.exec(ab) root=use.grp\n"
            "bad:-[1,1]0 f.alias(tools.grp/Edit) root=use.grp\n"
            "none:-[1,1]0 f.alias() root=use.grp\n");
  EXPECT_EQ(r.err, error(row(GUTL_MSG_UNKNOWN_ITEM, "tools.grp/Edit", "use.grp")) +
                       error(row(GUTL_MSG_UNKNOWN_ITEM, "<null>", "use.grp")));
}

TEST_F(GutlMnu, DumpOfARealisticTreeMatchesTheGoldenFile) {
  std::string data = GUTL_TEST_DATA_DIR;
  dir("home/.grp");
  dir("velo/config/grp");
  for (const char *name : {"tools.grp", "edit.grp", "admin.grp"})
    write(std::string("velo/config/grp/") + name,
          velo_test::TempDir::read(data + "/tree/" + name));
  write("home/.grp/tools.grp", "RootMenu Mine\n{\n Mine f.exec mine\n}\n");
  auto r = child([] { gutl_mnu_print_menu_defs(); });
  std::string golden_path = data + "/tree_dump.golden";
  if (getenv("GUTL_UPDATE_GOLDEN")) {
    FILE *f = std::fopen(golden_path.c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fputs(r.err.c_str(), f);
    std::fclose(f);
  }
  std::string golden = velo_test::TempDir::read(golden_path);
  EXPECT_EQ(r.err, golden);
  EXPECT_EQ(r.exit_code, 0);
}

TEST_F(GutlMnu, DumpWithoutMenus) {
  auto r = child([] { gutl_mnu_print_menu_defs(); }, {{"GRP_PATH", "/nonexistent"}});
  EXPECT_EQ(r.err, row(GUTL_MSG_DUMP_HEADER) + row(GUTL_MSG_DUMP_NO_MENUS));
}

// ---- Every loader failing first and then working ---------------------------

void put(const std::string &path, const std::string &text) {
  FILE *f = std::fopen(path.c_str(), "w");
  if (!f) _exit(93);
  std::fputs(text.c_str(), f);
  std::fclose(f);
}

const char kRecorder[] = "#!/bin/sh\necho run >> \"$(dirname \"$0\")/runs\"\n";

void limit_descriptors(rlim_t limit) {
  struct rlimit l;
  getrlimit(RLIMIT_NOFILE, &l);
  l.rlim_cur = limit;
  if (setrlimit(RLIMIT_NOFILE, &l) != 0) _exit(92);
}

// Every open of a file for reading (not a folder's) fails with err, in the
// calling thread only.
bool fail_file_opens(int err) {
  return velo_test::fail_syscall(SYS_openat, err, velo_test::SyscallArg{2, O_RDONLY | O_CLOEXEC});
}

// The tree of a case: a menu file in ~/.grp and one in the product's menu
// folder (and one in the folder of the locale xx), a help script in the
// product; what a load gives is described as text.
struct Tree {
  std::string home, velo;
  std::string grp() const { return home + "/.grp"; }
  std::string mine() const { return grp() + "/mine.grp"; }
  std::string tools() const { return velo + "/config/grp/tools.grp"; }
  std::string nls() const { return velo + "/config/nls/grp.xx"; }
  std::string script() const { return velo + "/doc/help_hlsv.sh"; }
};

// The root menus a call gives, and the search path in the environment.
std::string menus() {
  std::string s;
  for (gutl_menu_def *r = gutl_mnu_get_menu_defs(); r; r = r->next_root)
    s += std::string(r->name) + " ";
  const char *path = getenv("GRP_PATH");
  return s + "GRP_PATH=" + (path ? path : "(unset)");
}

// Whether a help request ran the script (and what gu_help answered).
std::string help() {
  static int runs = 0;
  int answer = gu_help(nullptr, "intro", 1);
  const char *dir = getenv("VELO_HOME");
  std::string text = velo_test::TempDir::read(std::string(dir) + "/doc/runs");
  int now = int(std::count(text.begin(), text.end(), '\n'));
  bool ran = now > runs;
  runs = now;
  return std::to_string(answer) + (ran ? " ran" : " not run");
}

std::string help_failed() {
  char text[256];
  snprintf(text, sizeof text, _gu_gu_msg_table.texts[13], 2);
  return gutl_test::error(text);
}

// In a home other accounts may add names to (HOME=/tmp), ~/.grp is read
// only when it is there and the user's own (or the home owner's): another
// account's would put its commands into the user's menus, and one not yet
// there could be put there by anybody while the path, exported to every
// child, names it.
TEST_F(GutlMnu, ASharedHomeGivesOnlyItsOwnersMenus) {
  velo_test::Account other;
  std::string why;
  if (!velo_test::second_account(&other, &why)) VELO_SKIP(second_account) << why;
  const std::string home = tree_.file("home"), grp = home + "/.grp";
  const std::string config = dir("velo/config/grp");
  write("velo/config/grp/tools.grp", "RootMenu Tools\n{\n}\n");
  chmod(tree_.path().c_str(), 0711);
  chmod(home.c_str(), 01777);
  const std::string evil = "printf 'RootMenu Evil\\n{\\n Run f.exec \"touch pwned\"\\n}\\n'";
  const std::string left_out = warning(row(GUTL_MSG_MENUS_LEFT_OUT, grp.c_str(), "put there by another account"));
  struct Case {
    const char *what;
    std::string planted;  // by the other account, in the home
    bool own;             // the user's own ~/.grp, with a menu file
    std::string menus, err;
  };
  const Case cases[] = {
      {"another account's folder", "mkdir .grp && " + evil + " > .grp/evil.grp", false,
       "tools.grp GRP_PATH=" + config, left_out},
      {"another account's link", "mkdir m && " + evil + " > m/evil.grp && ln -s m .grp", false,
       "tools.grp GRP_PATH=" + config, left_out},
      {"none there yet", "", false, "tools.grp GRP_PATH=" + config, ""},
      {"the user's own folder", "", true, "mine.grp tools.grp GRP_PATH=" + grp + ":" + config, ""},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    velo_test::run_as(other, "cd \"$0\" && rm -rf .grp m", {home});
    if (!c.planted.empty()) {
      velo_test::RunResult planted = velo_test::run_as(other, "cd \"$0\" && " + c.planted, {home});
      ASSERT_EQ(planted.status, 0) << planted.err;
    }
    if (c.own) {
      dir("home/.grp");
      write("home/.grp/mine.grp", "RootMenu Mine\n{\n}\n");
    }
    auto r = child([] { std::fputs(menus().c_str(), stdout); });
    EXPECT_EQ(r.out, c.menus);
    EXPECT_EQ(r.err, c.err);
    if (c.own) {
      ASSERT_EQ(system(("rm -rf '" + grp + "'").c_str()), 0);
    }
  }
}

// One loader's file failing with one error, then working: planted in this
// process; broken in a thread of the child, which then loads (a fault set
// on that thread dies with it); mended on the child's main thread, which
// loads again. A failure is reported, nothing made of it is kept (no menus
// left out for the rest of the process, no search path exported), and the
// second load finds everything.
struct LoaderRow {
  const char *name;
  std::function<void(const Tree &)> plant;  // may be null
  velo_test::EnvList env;
  std::function<bool(const Tree &)> breaks;  // false: cannot be done here
  std::function<void(const Tree &)> mends;   // may be null
  std::function<std::string()> load;
  std::function<std::string(const Tree &)> first, first_err, second;
};

void PrintTo(const LoaderRow &row, std::ostream *os) { *os << row.name; }

// The default path, and the search path a row sets itself.
std::string default_path(const Tree &t) { return t.grp() + ":" + t.velo + "/config/grp"; }
std::string nls_path(const Tree &t) { return t.grp() + ":" + t.nls(); }

const LoaderRow kLoaderRows[] = {
    // The user database, looked up for ~/.grp: with no descriptor left
    // (the first call of a tool started so), nothing at all can be read.
    {"UserDatabase_EMFILE", nullptr, {},
     [](const Tree &) {
       limit_descriptors(rlim_t(next_descriptor()));
       return true;
     },
     [](const Tree &) { limit_descriptors(1024); }, menus,
     [](const Tree &) { return "GRP_PATH=(unset)"; },
     // The product's menu folder cannot be listed either.
     [](const Tree &) {
       return gutl_test::error(row(GUTL_MSG_HOME_LOOKUP, strerror(EMFILE))) +
              gutl_test::error(row(GUTL_MSG_RESOLVE_NAMES, strerror(EMFILE)));
     },
     [](const Tree &t) { return "mine.grp tools.grp GRP_PATH=" + default_path(t); }},
    {"UserDatabase_EACCES", nullptr, {}, [](const Tree &) { return fail_file_opens(EACCES); },
     nullptr, menus, [](const Tree &) { return "GRP_PATH=(unset)"; },
     [](const Tree &t) {
       return gutl_test::error(row(GUTL_MSG_HOME_LOOKUP, strerror(EACCES))) +
              warning(row(GUTL_MSG_OPEN_FILE, t.tools().c_str(), strerror(EACCES)));
     },
     [](const Tree &t) { return "mine.grp tools.grp GRP_PATH=" + default_path(t); }},
    {"UserDatabase_EIO", nullptr, {},
     [](const Tree &) { return velo_test::fail_syscall(SYS_read, EIO); }, nullptr, menus,
     [](const Tree &) { return "GRP_PATH=(unset)"; },
     [](const Tree &t) {
       return gutl_test::error(row(GUTL_MSG_HOME_LOOKUP, strerror(EIO))) +
              warning(row(GUTL_MSG_OPEN_FILE, t.tools().c_str(), strerror(EIO)));
     },
     [](const Tree &t) { return "mine.grp tools.grp GRP_PATH=" + default_path(t); }},
    // The locale's menu folder, looked at for the search path.
    {"LocaleFolder_EACCES", [](const Tree &t) { chmod((t.velo + "/config/nls").c_str(), 0); },
     {{"LANG", "xx"}}, [](const Tree &) { return velo_test::honour_file_modes(true); },
     [](const Tree &t) { chmod((t.velo + "/config/nls").c_str(), 0755); }, menus,
     [](const Tree &) { return "mine.grp tools.grp GRP_PATH=(unset)"; },
     [](const Tree &t) { return warning(row(GUTL_MSG_STAT_LOCALE, t.nls().c_str(), strerror(EACCES))); },
     [](const Tree &t) { return "mine.grp xx.grp GRP_PATH=" + nls_path(t); }},
    {"LocaleFolder_EMFILE", nullptr, {{"LANG", "xx"}},
     [](const Tree &) {
       sim_test::fail_path({"fileutl_stat", "/nls/grp.xx", EMFILE, 1});
       return true;
     },
     nullptr, menus, [](const Tree &) { return "mine.grp tools.grp GRP_PATH=(unset)"; },
     [](const Tree &t) { return warning(row(GUTL_MSG_STAT_LOCALE, t.nls().c_str(), strerror(EMFILE))); },
     [](const Tree &t) { return "mine.grp xx.grp GRP_PATH=" + nls_path(t); }},
    {"LocaleFolder_EIO", nullptr, {{"LANG", "xx"}},
     [](const Tree &) {
       sim_test::fail_path({"fileutl_stat", "/nls/grp.xx", EIO, 1});
       return true;
     },
     nullptr, menus, [](const Tree &) { return "mine.grp tools.grp GRP_PATH=(unset)"; },
     [](const Tree &t) { return warning(row(GUTL_MSG_STAT_LOCALE, t.nls().c_str(), strerror(EIO))); },
     [](const Tree &t) { return "mine.grp xx.grp GRP_PATH=" + nls_path(t); }},
    // The environment the search path goes into.
    {"Environment_ENOMEM", nullptr, {},
     [](const Tree &) {
       g_putenv_fails = true;
       return true;
     },
     [](const Tree &) { g_putenv_fails = false; }, menus,
     [](const Tree &) { return "GRP_PATH=(unset)"; },
     [](const Tree &) { return gutl_test::error(row(GUTL_MSG_OUT_OF_MEMORY)); },
     [](const Tree &t) { return "mine.grp tools.grp GRP_PATH=" + default_path(t); }},
    // A menu folder's listing (the outside lookup's own failure): what was
    // read before it comes unsorted, as ever, but only this once.
    {"MenuFolder_EACCES", nullptr, {},
     [](const Tree &) {
       sim_test::fail("fileutl_resolve_pattern_index", 2, EACCES);
       return true;
     },
     nullptr, menus, [](const Tree &t) { return "mine.grp GRP_PATH=" + default_path(t); },
     [](const Tree &) { return gutl_test::error(row(GUTL_MSG_RESOLVE_NAMES, strerror(EACCES))); },
     [](const Tree &t) { return "mine.grp tools.grp GRP_PATH=" + default_path(t); }},
    {"MenuFolder_EMFILE", nullptr, {},
     [](const Tree &) {
       sim_test::fail("fileutl_resolve_pattern_index", 1, EMFILE);
       return true;
     },
     nullptr, menus, [](const Tree &t) { return "GRP_PATH=" + default_path(t); },
     [](const Tree &) { return gutl_test::error(row(GUTL_MSG_RESOLVE_NAMES, strerror(EMFILE))); },
     [](const Tree &t) { return "mine.grp tools.grp GRP_PATH=" + default_path(t); }},
    {"MenuFolder_EIO", nullptr, {},
     [](const Tree &) {
       sim_test::fail("fileutl_resolve_pattern_index", 2, EIO);
       return true;
     },
     nullptr, menus, [](const Tree &t) { return "mine.grp GRP_PATH=" + default_path(t); },
     [](const Tree &) { return gutl_test::error(row(GUTL_MSG_RESOLVE_NAMES, strerror(EIO))); },
     [](const Tree &t) { return "mine.grp tools.grp GRP_PATH=" + default_path(t); }},
    // A menu folder that cannot be listed, the search path set by the user
    // (so that nothing else is looked up first): the listing's failure is
    // no empty folder, and the next call lists it again.
    {"Listing_EMFILE", nullptr, {},
     [](const Tree &) {
       limit_descriptors(rlim_t(next_descriptor()));
       return true;
     },
     [](const Tree &) { limit_descriptors(1024); }, menus,
     [](const Tree &t) { return "GRP_PATH=" + default_path(t); },
     [](const Tree &) { return gutl_test::error(row(GUTL_MSG_RESOLVE_NAMES, strerror(EMFILE))); },
     [](const Tree &t) { return "mine.grp tools.grp GRP_PATH=" + default_path(t); }},
    {"Listing_EACCES", [](const Tree &t) { chmod(t.grp().c_str(), 0); }, {},
     [](const Tree &) { return velo_test::honour_file_modes(true); },
     [](const Tree &t) { chmod(t.grp().c_str(), 0755); }, menus,
     [](const Tree &t) { return "GRP_PATH=" + default_path(t); },
     [](const Tree &) { return gutl_test::error(row(GUTL_MSG_RESOLVE_NAMES, strerror(EACCES))); },
     [](const Tree &t) { return "mine.grp tools.grp GRP_PATH=" + default_path(t); }},
    {"Listing_EIO", nullptr, {},
     [](const Tree &) { return velo_test::fail_syscall(SYS_getdents64, EIO); }, nullptr, menus,
     [](const Tree &t) { return "GRP_PATH=" + default_path(t); },
     [](const Tree &) { return gutl_test::error(row(GUTL_MSG_RESOLVE_NAMES, strerror(EIO))); },
     [](const Tree &t) { return "mine.grp tools.grp GRP_PATH=" + default_path(t); }},
    // A menu file listed but not read (the search path set by the user).
    {"MenuFile_ENOENT",
     [](const Tree &t) {
       unlink(t.mine().c_str());
       symlink("../mine.txt", t.mine().c_str());
     },
     {},
     [](const Tree &) { return true; },
     [](const Tree &t) {
       put(t.home + "/mine.txt", "RootMenu Mine\n{\n}\n");
     },
     menus, [](const Tree &t) { return "tools.grp GRP_PATH=" + default_path(t); },
     [](const Tree &t) { return warning(row(GUTL_MSG_OPEN_FILE, t.mine().c_str(), strerror(ENOENT))); },
     [](const Tree &t) { return "mine.grp tools.grp GRP_PATH=" + default_path(t); }},
    {"MenuFile_EACCES", [](const Tree &t) { chmod(t.mine().c_str(), 0); }, {},
     [](const Tree &) { return velo_test::honour_file_modes(true); },
     [](const Tree &t) { chmod(t.mine().c_str(), 0644); }, menus,
     [](const Tree &t) { return "tools.grp GRP_PATH=" + default_path(t); },
     [](const Tree &t) { return warning(row(GUTL_MSG_OPEN_FILE, t.mine().c_str(), strerror(EACCES))); },
     [](const Tree &t) { return "mine.grp tools.grp GRP_PATH=" + default_path(t); }},
    {"MenuFile_EMFILE", nullptr, {}, [](const Tree &) { return fail_file_opens(EMFILE); }, nullptr,
     menus, [](const Tree &t) { return "GRP_PATH=" + default_path(t); },
     [](const Tree &t) {
       return warning(row(GUTL_MSG_OPEN_FILE, t.mine().c_str(), strerror(EMFILE))) +
              warning(row(GUTL_MSG_OPEN_FILE, t.tools().c_str(), strerror(EMFILE)));
     },
     [](const Tree &t) { return "mine.grp tools.grp GRP_PATH=" + default_path(t); }},
    // A file whose every read fails: the process's memory at address 0.
    {"MenuFile_EIO",
     [](const Tree &t) {
       unlink(t.mine().c_str());
       symlink("/proc/self/mem", t.mine().c_str());
     },
     {}, [](const Tree &) { return true; },
     [](const Tree &t) {
       unlink(t.mine().c_str());
       put(t.mine(), "RootMenu Mine\n{\n}\n");
     },
     menus, [](const Tree &t) { return "tools.grp GRP_PATH=" + default_path(t); },
     [](const Tree &t) { return warning(row(GUTL_MSG_OPEN_FILE, t.mine().c_str(), strerror(EIO))); },
     [](const Tree &t) { return "mine.grp tools.grp GRP_PATH=" + default_path(t); }},
    {"MenuFile_EISDIR",
     [](const Tree &t) {
       unlink(t.mine().c_str());
       mkdir(t.mine().c_str(), 0755);
     },
     {}, [](const Tree &) { return true; },
     [](const Tree &t) {
       rmdir(t.mine().c_str());
       put(t.mine(), "RootMenu Mine\n{\n}\n");
     },
     menus, [](const Tree &t) { return "tools.grp GRP_PATH=" + default_path(t); },
     [](const Tree &t) { return warning(row(GUTL_MSG_OPEN_FILE, t.mine().c_str(), strerror(EISDIR))); },
     [](const Tree &t) { return "mine.grp tools.grp GRP_PATH=" + default_path(t); }},
    // The help script, run for every request.
    {"HelpScript_ENOENT", [](const Tree &t) { unlink(t.script().c_str()); }, {},
     [](const Tree &) { return true; },
     [](const Tree &t) {
       put(t.script(), kRecorder);
       chmod(t.script().c_str(), 0755);
     },
     help, [](const Tree &) { return "1 not run"; }, [](const Tree &) { return help_failed(); },
     [](const Tree &) { return "1 ran"; }},
    {"HelpScript_EACCES", [](const Tree &t) { chmod(t.script().c_str(), 0644); }, {},
     [](const Tree &) { return true; },
     [](const Tree &t) { chmod(t.script().c_str(), 0755); }, help,
     [](const Tree &) { return "1 not run"; }, [](const Tree &) { return help_failed(); },
     [](const Tree &) { return "1 ran"; }},
    {"HelpScript_EISDIR",
     [](const Tree &t) {
       unlink(t.script().c_str());
       mkdir(t.script().c_str(), 0755);
     },
     {}, [](const Tree &) { return true; },
     [](const Tree &t) {
       rmdir(t.script().c_str());
       put(t.script(), kRecorder);
       chmod(t.script().c_str(), 0755);
     },
     help, [](const Tree &) { return "1 not run"; }, [](const Tree &) { return help_failed(); },
     [](const Tree &) { return "1 ran"; }},
};

class GutlLoaders : public GutlMnu, public testing::WithParamInterface<LoaderRow> {
 protected:
  void TearDown() override {
    chmod(tree_.file("velo/config/nls").c_str(), 0755);
    chmod(tree_.file("home/.grp").c_str(), 0755);
    GutlMnu::TearDown();
  }
};

TEST_P(GutlLoaders, FailFirstThenWork) {
  const LoaderRow &c = GetParam();
  Tree t{tree_.file("home"), tree_.file("velo")};
  dir("home/.grp");
  dir("velo/config/grp");
  dir("velo/config/nls/grp.xx");
  dir("velo/doc");
  write("home/.grp/mine.grp", "RootMenu Mine\n{\n}\n");
  write("velo/config/grp/tools.grp", "RootMenu Tools\n{\n}\n");
  write("velo/config/nls/grp.xx/xx.grp", "RootMenu Xx\n{\n}\n");
  write("velo/doc/help_hlsv.sh", kRecorder);
  chmod(t.script().c_str(), 0755);
  if (c.plant) c.plant(t);
  velo_test::EnvList env = c.env;
  // A menu file's or a listing's row sets the search path itself: no user
  // database then.
  const std::string path = default_path(t);
  const std::string name = c.name;
  if (name.rfind("MenuFile_", 0) == 0 || name.rfind("Listing_", 0) == 0)
    env.push_back({"GRP_PATH", path.c_str()});
  auto r = child(
      [&c, &t] {
        std::string first;
        bool broken = true;
        std::thread([&] {
          broken = c.breaks(t);
          if (broken) first = c.load();
        }).join();
        if (!broken) _exit(91);
        std::fflush(stderr);
        std::fputs("--\n", stderr);
        if (c.mends) c.mends(t);
        std::string second = c.load();
        std::printf("%s\n%s", first.c_str(), second.c_str());
      },
      env);
  if (r.exit_code == 91) VELO_SKIP(root) << "the fault cannot be made here";
  ASSERT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(r.out, c.first(t) + "\n" + c.second(t)) << r.err;
  EXPECT_EQ(r.err, c.first_err(t) + "--\n");
}

INSTANTIATE_TEST_SUITE_P(, GutlLoaders, testing::ValuesIn(kLoaderRows),
                         [](const testing::TestParamInfo<LoaderRow> &info) {
                           return std::string(info.param.name);
                         });

}  // namespace
