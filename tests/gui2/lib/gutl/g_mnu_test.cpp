// Group-file loading against temporary trees, one child per case since the
// files are read once per process: the search path, which file wins, the
// messages for files that cannot serve, class links, aliases, a failed
// pattern lookup that must not load twice, and the dump of a realistic tree.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

#include "sim_test.h"
#include "gu.h"
#include "gutl.h"
#include "gutl_msg_table.h"
#include "gutl_test_support.h"
#include "support/child_process.h"
#include "support/imsg_capture.h"
#include "support/scoped_env.h"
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
// nothing loaded, and no second try.
TEST_F(GutlMnu, SearchPathThatCannotBeSetLoadsNothing) {
  dir("home/.grp");
  write("home/.grp/tools.grp", kTools);
  auto r = child([] {
    g_putenv_fails = true;
    std::printf("%d ", gutl_mnu_get_menu_defs() == nullptr);
    g_putenv_fails = false;
    std::printf("%d %d ", gutl_mnu_get_menu_defs() == nullptr, getenv("GRP_PATH") == nullptr);
    std::printf("%d\n", gutl_mnu_get_class_menus("a", "b") == nullptr);
  });
  EXPECT_EQ(r.out, "1 1 1 1\n");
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

TEST_F(GutlMnu, FailedPatternLookupKeepsWhatWasReadAndLoadsOnce) {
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
  EXPECT_EQ(r.out, "zed.grp[1]()\nabc.grp[2]()\nzed.grp[1]()\nabc.grp[2]()\n");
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

}  // namespace
