// Colour and font schemes: the preprocessor and resource lines of scheme
// files, the search path, which scheme a display gets, the symbols that
// describe it, and the merge under the application's resources (Xvfb).
#include <gtest/gtest.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <sstream>
#include <memory>
#include <string>
#include <vector>

#include <X11/Intrinsic.h>
#include <X11/Shell.h>
#include <X11/StringDefs.h>
#include <X11/Xatom.h>
#include <Xm/Label.h>
#include <Xm/Xm.h>

#include "scheme/ui_scheme_internal.h"
#include "support/child_process.h"
#include "support/scoped_env.h"
#include "support/tempdir.h"
#include "support/xvfb.h"
#include "tbs.h"
#include "ui_scheme.h"

namespace fs = std::filesystem;
using velo_test::TempDir;

namespace {

// Writes dir/relative, making the directories on the way.
std::string put(const TempDir &dir, const std::string &relative, const std::string &content) {
  // Directories that exist already are no error here, so several files can go into one scheme
  // directory.
  fs::create_directories(fs::path(dir.file(relative)).parent_path());
  return dir.write(relative, content);
}

// Every entry of a database as "resource: value", sorted.
std::vector<std::string> entries(XrmDatabase db) {
  // The database is dumped to a temporary file and read back line by line. A null database gives
  // an empty list, so it compares equal to one without entries.
  std::vector<std::string> out;
  if (db == nullptr) return out;
  TempDir tmp;
  XrmPutFileDatabase(db, tmp.file("db").c_str());
  std::istringstream in(TempDir::read(tmp.file("db")));
  for (std::string line; std::getline(in, line);) {
    // Xrm writes a colon and a tab after the name. Only the first such pair is changed, so
    // "Demo*a:\tone" becomes "Demo*a: one" and later tabs in a value stay.
    size_t tab = line.find(":\t");
    if (tab != std::string::npos) line.replace(tab, 2, ": ");
    out.push_back(line);
  }
  // Xrm dumps in the order of its own tables, not in the order of the input, so only a sorted list
  // can be compared. Expected lists must be in byte order too: "Demo*" comes before "Demo.".
  std::sort(out.begin(), out.end());
  return out;
}

// Reads the given file texts as one load, as a scheme's files are read.
std::vector<std::string> read_texts(const std::vector<std::string> &texts,
                                    const char *prefix = "Demo") {
  // Definitions live between the begin and end calls, which is why all texts are read inside one
  // pair. The database that the end call hands back is owned here and destroyed once its entries
  // are copied.
  uiSchemeBeginLoad();
  for (const std::string &text : texts) {
    // The stream is opened for reading only, so the const_cast never leads to a write into the
    // caller's string.
    FILE *f = fmemopen(const_cast<char *>(text.data()), text.size(), "r");
    uiSchemeReadFile(f, prefix);
    fclose(f);
  }
  XrmDatabase db = uiSchemeEndLoad();
  std::vector<std::string> out = entries(db);
  if (db != nullptr) XrmDestroyDatabase(db);
  return out;
}

using Lines = std::vector<std::string>;

// ---------------------------------------------------------------- files

class SchemeFile : public ::testing::Test {
 protected:
  // These tests open no display, so nothing else would have set up the resource manager. The reset
  // clears reader state that outlives a load, such as a condition left open by an earlier test.
  void SetUp() override {
    XrmInitialize();
    uiSchemeResetForTests();
  }
};

// Each string in files is the text of one file, and all of them are read as a single load. The
// expected lines must be sorted the way entries() sorts them.
struct ReadCase {
  const char *what;
  std::vector<std::string> files;
  Lines expected;
};

TEST_F(SchemeFile, LinesAndDirectives) {
  // Chosen so that the input fits but the output does not: "#define L " plus 450 is 460
  // characters, while "Demo*", 100 k's, ": " and the value make 557.
  const std::string long_value(450, 'v');
  // In the last case "*a: " and 495 x's are exactly 499 characters, so "*b: 2" is read as a line
  // of its own. The literals with control characters are split because a \x escape takes in every
  // hex digit that follows: without the break, the D after \x01 and the 34 after \x7f would become
  // part of the escape.
  const ReadCase cases[] = {
      {"comments, indented lines and directives are never resources",
       {"! comment\n  *indented: 1\n\t*tabbed: 2\n\n#*hash: 3\n#include x\n*kept: 4\n"},
       {"Demo*kept: 4"}},
      {"prefix only in front of *",
       {"*Foreground: red\nDemo.x: y\nother*z: w\n"},
       {"Demo*Foreground: red", "Demo.x: y", "other*z: w"}},
      {"value ends at its first blank or colon; key without value ignored",
       {"*a: one two\n*b:c:d\n*nothing:\n   \n:*lead: x\n"},
       {"Demo*a: one", "Demo*b: c", "Demo*lead: x"}},
      {"palette symbol replaces a whole value",
       {"#define Blue1 #1010a0\n", "*background: Blue1\n*fg: Blue1 extra\n*part: Blue12\n"},
       {"Demo*background: #1010a0", "Demo*fg: #1010a0", "Demo*part: Blue12"}},
      {"define joins words and takes another symbol's value, first one wins",
       {"#define A  x   y\n#define B A\n#define A z\n*a: A\n*b: B\n"},
       {"Demo*a: x y", "Demo*b: x y"}},
      {"control characters are dropped from names and values",
       {"#define C\x01" "D #12\x7f" "34\r\n*c: CD\n"},
       {"Demo*c: #1234"}},
      {"define without value answers ifdef but replaces nothing",
       {"#define V\n*v: V\n#ifdef V\n*seen: yes\n#endif\n"},
       {"Demo*seen: yes", "Demo*v: V"}},
      {"ifdef and ifndef without a name",
       {"#ifdef\n*off: 1\n#ifndef\n*on: 2\n"},
       {"Demo*on: 2"}},
      {"conditions do not nest; the first endif turns everything on",
       {"#ifdef NO\n#ifdef NO2\n*a: 1\n#endif\n*b: 2\n#else\n*c: 3\n#endif\n"},
       {"Demo*b: 2"}},
      {"else toggles; a define while off is not made",
       {"#ifdef NO\n#define S 1\n#else\n*s: S\n#endif\n"},
       {"Demo*s: S"}},
      {"an open ifdef switches off the next file until a directive",
       {"#ifdef NOPE\n", "*off: 1\n#ifndef NOPE\n*on: 2\n"},
       {"Demo*on: 2"}},
      {"definitions carry from one file of a load into the next",
       {"#define P pink\n", "#define Q P\n", "*q: Q\n"},
       {"Demo*q: pink"}},
      {"output line longer than 500 bytes is put whole",
       {"#define L " + long_value + "\n*" + std::string(100, 'k') + ": L\n"},
       {"Demo*" + std::string(100, 'k') + ": " + long_value}},
      {"a line over 499 characters goes on as the next line",
       {"*a: " + std::string(495, 'x') + "*b: 2\n"},
       {"Demo*a: " + std::string(495, 'x'), "Demo*b: 2"}},
  };
  for (const ReadCase &c : cases) {
    // A condition that one case leaves open would otherwise switch off the first lines of the
    // next.
    uiSchemeResetForTests();
    EXPECT_EQ(read_texts(c.files), c.expected) << c.what;
  }
  uiSchemeResetForTests();
  // Without a prefix the leading * stays bare.
  EXPECT_EQ(read_texts({"*Foreground: red\n"}, nullptr), Lines{"*Foreground: red"});
}

TEST_F(SchemeFile, SwitchAndDefinitionsAcrossLoads) {
  // The switch keeps whatever the last load left; definitions do not.
  EXPECT_EQ(read_texts({"#define K kept\n*k: K\n#ifdef NOPE\n"}), Lines{"Demo*k: kept"});
  // The first load ends inside a false #ifdef, so "*a: 1" is dropped here until #endif switches
  // reading on again. K was defined in the first load only and now stays a plain word.
  EXPECT_EQ(read_texts({"*a: 1\n#endif\n*k: K\n"}), Lines{"Demo*k: K"});
}

// Depth is tested before the visual: one plane is mono even with TrueColor. After that the two
// gray visuals give gray and the other visuals listed give colour. The function returns one of the
// names passed in, so plain labels serve as schemes here.
TEST(SchemeChoice, ScreenKinds) {
  struct {
    int depth, visual;
    const char *expected;
  } cases[] = {
      {1, StaticGray, "mono"},  {1, TrueColor, "mono"},  {8, GrayScale, "gray"},
      {8, StaticGray, "gray"},  {8, PseudoColor, "colour"}, {24, TrueColor, "colour"},
      {24, DirectColor, "colour"},
  };
  for (const auto &c : cases)
    EXPECT_STREQ(uiSchemeChooseName(c.depth, c.visual, "colour", "gray", "mono"), c.expected)
        << c.depth << "/" << c.visual;
}

// The limit is 3000 pixels per metre, computed as pixels * 1000 / mm and rounded: 1280 over 433 mm
// gives 2956 and is low, exactly 3000 is not. A width of 0 mm counts as not low.
TEST(SchemeChoice, LowResolution) {
  struct {
    int pixels, mm, low;
  } cases[] = {
      {1280, 325, 0},  // Xvfb's default: 3938 px/m
      {1280, 433, 1},  // at 75 dpi: 2956 px/m
      {2999, 1000, 1}, {3000, 1000, 0}, {29995, 10000, 0},  // 2999.5 rounds up
      {1280, 0, 0},    // no division by zero
      {65535, 1, 0},   // no overflow
  };
  for (const auto &c : cases)
    EXPECT_EQ(uiSchemeLowResolution(c.pixels, c.mm), c.low) << c.pixels << "/" << c.mm;
}

TEST(SchemePath, Forms) {
  // The path is allocated for the caller, so it is copied and then released. XtFree accepts null,
  // which covers the case of a null scheme name.
  auto path = [](const char *scheme) {
    char *p = InitSchemePath(scheme);
    std::string s = p != nullptr ? p : "(null)";
    XtFree(p);
    return s;
  };
  EXPECT_EQ(path(nullptr), "(null)");
  {
    // An absolute scheme name becomes its own search path even while the variable is set; a
    // relative name takes the variable's value unchanged.
    velo_test::ScopedEnv search("SCHEMESEARCHPATH", "/s/%N%S");
    EXPECT_EQ(path("/abs/dir"), "/abs/dir/%N%S");
    EXPECT_EQ(path("Linux"), "/s/%N%S");
  }
  {
    velo_test::ScopedEnv search("SCHEMESEARCHPATH", "");
    EXPECT_EQ(path("Linux"), "");
  }
  velo_test::ScopedEnv search("SCHEMESEARCHPATH", nullptr);
  // With the variable unset the built-in path applies: the X11 directory first, then config below
  // VELO_HOME, each tried with the full locale (%L), its language part (%l) and no locale at all.
  velo_test::ScopedEnv home("VELO_HOME", "/vh");
  EXPECT_EQ(path("Linux"),
            "/usr/lib/X11/%L/%T/%N%S:/usr/lib/X11/%l/%T/%N%S:/usr/lib/X11/%T/%N%S:"
            "/vh/config/%L/%T/%N%S:/vh/config/%l/%T/%N%S:/vh/config/%T/%N%S");
}

// ------------------------------------------------------------- displays

// An Xt display of the application "demo", class "Demo", with the given
// application resources.
class AppDisplay {
 public:
  // A null display name makes Xt use DISPLAY. The name and class given here are the ones get()
  // asks with. The resources go in after the display is open, in order, so a later line replaces
  // an earlier one for the same resource.
  explicit AppDisplay(const Lines &resources = {}) {
    XtToolkitInitialize();
    app_ = XtCreateApplicationContext();
    int argc = 1;
    char arg0[] = "demo";
    char *argv[] = {arg0, nullptr};
    display_ = XtOpenDisplay(app_, nullptr, "demo", "Demo", nullptr, 0, &argc, argv);
    for (const std::string &line : resources) put(line);
  }
  ~AppDisplay() {
    // The display belongs to the application context, so it is closed while the context still
    // exists.
    if (display_ != nullptr) XtCloseDisplay(display_);
    XtDestroyApplicationContext(app_);
  }
  // A copy would close the same display and destroy the same context a second time.
  AppDisplay(const AppDisplay &) = delete;
  AppDisplay &operator=(const AppDisplay &) = delete;

  Display *display() const { return display_; }
  XtAppContext app() const { return app_; }
  void put(const std::string &line) {
    // Xt's database exists already, so the line is added to it in place. Only a null database
    // would make Xrm create a new one, and then the local pointer would be the sole reference to
    // it.
    XrmDatabase db = XtDatabase(display_);
    XrmPutLineResource(&db, line.c_str());
  }
  // The value the application's resource "demo.<name>" gets, or "-".
  std::string get(const std::string &name) const {
    // Both name and class are given, so "demo.from", "Demo*from" and "*from" can all match. When
    // several do, the more specific entry wins, in that order.
    std::string full = "demo." + name, cls = "Demo." + name;
    char *type = nullptr;
    XrmValue value = {0, nullptr};
    if (!XrmGetResource(XtDatabase(display_), full.c_str(), cls.c_str(), &type, &value))
      return "-";
    // The address points into the display's database, so the text is copied before a later load
    // can replace it.
    return std::string(value.addr);
  }

 private:
  XtAppContext app_ = nullptr;
  Display *display_ = nullptr;
};

// The suite shares one server, while each test gets a fresh scheme directory, a search path that
// points only there, and cleared scheme state. Files must be written before the load under test,
// and resources that steer it must be in the display's database by then.
class SchemeDisplay : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { xvfb_ = new velo_test::Xvfb(); }
  static void TearDownTestSuite() {
    delete xvfb_;
    xvfb_ = nullptr;
  }
  void SetUp() override {
    // A failed assertion here skips the test body, but TearDown still runs; resetting the empty
    // search_ pointer then does nothing.
    ASSERT_TRUE(xvfb_->ok());
    uiSchemeResetForTests();
    search_ = std::make_unique<velo_test::ScopedEnv>("SCHEMESEARCHPATH",
                                                     (dir_.path() + "/%N%S").c_str());
  }
  void TearDown() override {
    uiSchemeResetForTests();
    // dir_ is declared after search_ and would be destroyed first, so the override is ended here,
    // while its directory object still exists.
    search_.reset();
  }
  std::unique_ptr<velo_test::ScopedEnv> search_;
  // A scheme directory with its palette and main file.
  void scheme(const std::string &name, const std::string &palette, const std::string &main) {
    // The main file carries the scheme's own name: scheme "Linux" consists of Linux/palette and
    // Linux/Linux.
    put(dir_, name + "/palette", palette);
    put(dir_, name + "/" + name, main);
  }

  static velo_test::Xvfb *xvfb_;
  TempDir dir_;
};

velo_test::Xvfb *SchemeDisplay::xvfb_ = nullptr;

TEST_F(SchemeDisplay, XorgServerLoadsLinuxUnderTheApplicationsResources) {
  scheme("Linux", "#define Blue1 #1010a0\n", "*background: Blue1\n*foreground: red\n");
  AppDisplay app({"Demo*foreground: black", "*schemeFileList: Mine"});
  ASSERT_NE(app.display(), nullptr);
  // The load below sets no useSchemes and relies on the rule for X.Org servers, so the server's
  // vendor string is checked first.
  ASSERT_NE(strstr(XServerVendor(app.display()), "X.Org"), nullptr);
  // Capture starts after the display is open, so only output of the load itself counts.
  testing::internal::CaptureStderr();
  uiUtlLoadScheme(app.display());
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(app.get("background"), "#1010a0");
  // Both entries read "Demo*foreground" and are equally specific. The value therefore depends on
  // the merge keeping what is already there, not on Xrm's precedence.
  EXPECT_EQ(app.get("foreground"), "black");  // the application's own value wins
  EXPECT_EQ(app.get("schemeFileList"), "Tarsel");  // same resource: replaced
  EXPECT_EQ(app.get("defaultScheme"), "Lascaux");
  EXPECT_EQ(app.get("defaultGrayScheme"), "Print");
  EXPECT_EQ(app.get("defaultMonoScheme"), "Willis");
}

TEST_F(SchemeDisplay, MissingSchemeLoadsNothingSilently) {
  AppDisplay app({"Demo*foreground: black"});
  testing::internal::CaptureStderr();
  uiUtlLoadScheme(app.display());
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(app.get("background"), "-");
  EXPECT_EQ(app.get("foreground"), "black");
  // A null result means there is no database to destroy, unlike the successful calls further down.
  EXPECT_EQ(VOVGetSchemeDatabase(app.display(), "demo", "Demo", nullptr), nullptr);
}

TEST_F(SchemeDisplay, MissingPaletteFallsBackToTheDefaultScheme) {
  // Without its palette the whole Linux scheme is passed over: its main file exists, yet "linux"
  // never shows up as the value.
  put(dir_, "Linux/Linux", "*from: linux\n");  // no palette
  scheme("Lascaux", "", "*from: lascaux\n");
  scheme("Mine", "", "*from: mine\n");
  {
    AppDisplay app;
    uiUtlLoadScheme(app.display());
    EXPECT_EQ(app.get("from"), "lascaux");
  }
  {
    // The earlier block has already settled the scheme decision for this process, so it must be
    // cleared before another display is tried.
    uiSchemeResetForTests();
    // uiUtlLoadScheme puts "*defaultScheme: Lascaux" into the database. A line starting with
    // "*defaultScheme" would be replaced by it, while the "demo." form stays and outranks it.
    AppDisplay app({"demo.defaultScheme: Mine"});  // more specific than uiUtlLoadScheme's
    uiUtlLoadScheme(app.display());
    EXPECT_EQ(app.get("from"), "mine");
  }
  {
    uiSchemeResetForTests();
    AppDisplay app;
    // Only the palette of Lascaux is left. There is no second fallback, and the Linux main file is
    // not used either, so the resource stays unset.
    fs::remove(dir_.file("Lascaux/Lascaux"));  // fallback without a main file
    uiUtlLoadScheme(app.display());
    EXPECT_EQ(app.get("from"), "-");
  }
}

TEST_F(SchemeDisplay, ListFilesInOrderMissingOnesSkippedAtMostEighteen) {
  std::string words;
  for (int i = 1; i <= 20; i++) {
    std::string n = std::to_string(i);
    // Every file has a resource of its own to show that it was read, and all share "*last", which
    // ends up with the value of the file read last. f3 is listed but not written.
    if (i != 3) put(dir_, "Linux/f" + n, "*r" + n + ": v" + n + "\n*last: f" + n + "\n");
    // Odd numbers get a comma before them and even ones a blank, giving ",f1 f2,f3 f4", so both
    // separators and a leading one are covered.
    words += (i % 2 ? "," : " ") + ("f" + n);
  }
  // f1 is written again with a use of Col, which only pal defines. It resolves only if the palette
  // list is read before the scheme list; the main file comes before both and keeps the bare word.
  put(dir_, "Linux/f1", "*r1: v1\n*last: f1\n*listed: Col\n");
  put(dir_, "Linux/pal", "#define Col green\n");
  scheme("Linux", "", "*main: Col\n");
  AppDisplay app({"demo.paletteFileList: pal", "demo.schemeFileList: " + words});
  uiUtlLoadScheme(app.display());
  // Order: palette, main file, palette list, scheme list.
  EXPECT_EQ(app.get("main"), "Col");
  EXPECT_EQ(app.get("listed"), "green");
  EXPECT_EQ(app.get("r1"), "v1");
  EXPECT_EQ(app.get("r3"), "-");
  EXPECT_EQ(app.get("r17"), "v17");  // pal takes one of the 18 slots
  // pal fills one slot and f1 to f17 the other 17. The missing f3 uses up a slot as well,
  // otherwise f18 would still be read.
  EXPECT_EQ(app.get("r18"), "-");
  EXPECT_EQ(app.get("last"), "f17");
}

TEST_F(SchemeDisplay, AbsoluteSchemeSearchesOnlyItsOwnPath) {
  // With a test directory /t the scheme name is /t/abs. Its palette is looked for at
  // /t/abs/t/abs/palette and its main file at /t/abs/t/abs/t/abs.
  const std::string abs = dir_.path() + "/abs";
  scheme("abs", "", "*from: search path\n");  // reachable through SCHEMESEARCHPATH only
  // %N is the whole relative name, so the files sit below the name twice.
  put(dir_, "abs" + abs + "/palette", "#define C own\n");
  put(dir_, "abs" + abs + abs, "*from: C\n");
  AppDisplay app;
  EXPECT_EQ(VOVLoadNamedScheme(app.display(), "demo", "Demo", abs.c_str()), 1);
  EXPECT_EQ(app.get("from"), "own");
}

// Which scheme parts are used and the symbols that describe the display.
TEST_F(SchemeDisplay, PredefinedSymbols) {
  const char *const symbols[] = {"USE_FONTS",   "USE_COLORS",  "USE_SPACING", "StaticGray",
                                 "GrayScale",   "StaticColor", "PseudoColor", "TrueColor",
                                 "DirectColor", "USE_SMALL_FONTS", "GAMMA_1_0", "GAMMA_1_7",
                                 "GAMMA_2_4"};
  std::string main;
  // No #endif is needed between the blocks because conditions do not nest: each #ifdef sets the
  // switch anew. Every symbol that is defined leaves a resource of its own name with the value
  // "on".
  for (const char *s : symbols) main += std::string("#ifdef ") + s + "\n*" + s + ": on\n";
  main += "#endif\n";
  // X.Org servers load Linux and others the default scheme, so both get the same text and the
  // symbols can be read whichever is chosen.
  scheme("Linux", "", main);
  scheme("Lascaux", "", main);

  // The words of useSchemes may be separated by blanks, commas or tabs, and unknown words are
  // skipped. A gamma of "2.4x" still counts as 2.4, while "9.9" matches no known value.
  struct Case {
    const char *what;
    const char *vendor;  // null: Xvfb's own
    Lines resources;
    const char *gamma;  // null: no property
    std::set<std::string> expected;
  } cases[] = {
      {"X.Org: everything, whatever useSchemes says", nullptr, {"*useSchemes: fonts"}, nullptr,
       {"USE_FONTS", "USE_COLORS", "USE_SPACING", "TrueColor", "GAMMA_1_0"}},
      {"other server without useSchemes: nothing", "Other Corp", {}, nullptr, {}},
      {"other server with only unknown words: nothing", "Other Corp", {"*useSchemes: none x"},
       nullptr, {}},
      {"other server, some words in any case", "Other Corp",
       {"demo.useSchemes: bogus,Colors\tSPACING", "*useSmallFonts: TRUE"}, "1.7",
       {"USE_COLORS", "USE_SPACING", "TrueColor", "USE_SMALL_FONTS", "GAMMA_1_7"}},
      {"repeated words overflow nothing", "Other Corp",
       {"*useSchemes: all all all all fonts"}, "2.4x",
       {"USE_FONTS", "USE_COLORS", "USE_SPACING", "TrueColor", "GAMMA_2_4"}},
      {"unknown gamma adds none", nullptr, {"*useSmallFonts: yes"}, "9.9",
       {"USE_FONTS", "USE_COLORS", "USE_SPACING", "TrueColor"}},
      {"empty gamma is 1.0", nullptr, {}, "", {"USE_FONTS", "USE_COLORS", "USE_SPACING",
                                                "TrueColor", "GAMMA_1_0"}},
  };
  for (const Case &c : cases) {
    // The decision of the previous case would otherwise stand, and neither the new vendor nor the
    // new resources would be looked at.
    uiSchemeResetForTests();
    uiSchemeSetVendorForTests(c.vendor);
    AppDisplay app(c.resources);
    Display *d = app.display();
    // The atom is created if it does not exist yet, so the property can be deleted below even when
    // it was never set.
    Atom gamma = XInternAtom(d, "_VOV_GAMMA_FLAG", False);
    if (c.gamma != nullptr)
      XChangeProperty(d, DefaultRootWindow(d), gamma, XA_STRING, 8, PropModeReplace,
                      reinterpret_cast<const unsigned char *>(c.gamma),
                      static_cast<int>(strlen(c.gamma)));
    else
      XDeleteProperty(d, DefaultRootWindow(d), gamma);
    uiUtlLoadScheme(d);
    std::set<std::string> seen;
    for (const char *s : symbols)
      if (app.get(s) == "on") seen.insert(s);
    EXPECT_EQ(seen, c.expected) << c.what;
    // The server outlives this display, so the property is removed before the next case or test
    // can see it.
    XDeleteProperty(d, DefaultRootWindow(d), gamma);
  }
}

TEST_F(SchemeDisplay, DecisionIsMadeOncePerProcess) {
  scheme("Lascaux", "", "*loaded: yes\n");
  uiSchemeSetVendorForTests("Other Corp");
  {
    AppDisplay app;  // no useSchemes: schemes are off for good
    // The scheme exists on disk, so the 0 comes from the decision and not from a missing file.
    EXPECT_EQ(VOVLoadNamedScheme(app.display(), "demo", "Demo", "Lascaux"), 0);
  }
  AppDisplay app({"*useSchemes: all"});
  // There is deliberately no reset before this call: even useSchemes "all" on a new display cannot
  // turn schemes on again.
  EXPECT_EQ(VOVLoadNamedScheme(app.display(), "demo", "Demo", "Lascaux"), 0);
  EXPECT_EQ(app.get("loaded"), "-");
}

TEST_F(SchemeDisplay, UserSchemeResourcesWithoutAName) {
  scheme("Lascaux", "", "*from: lascaux\n");
  scheme("Mine", "", "*from: mine\n");
  // Another vendor makes useSchemes count, and one known word is enough to turn schemes on. With a
  // null name the "scheme" resource is then taken before "defaultScheme".
  uiSchemeSetVendorForTests("Other Corp");
  AppDisplay app({"*useSchemes: colors", "demo.scheme: Mine", "*defaultScheme: Lascaux"});
  EXPECT_EQ(VOVLoadNamedScheme(app.display(), "demo", "Demo", nullptr), 1);
  EXPECT_EQ(app.get("from"), "mine");
}

TEST_F(SchemeDisplay, DebugDumpReplacesAPlantedLink) {
  scheme("Linux", "", "*dumped: yes\n");
  TempDir out;
  const std::string victim = out.write("victim", "precious\n");
  const std::string dump = out.file("scheme.db");
  // The dump path starts out as a link to another file. Opening it for writing in place would
  // overwrite the victim's text.
  ASSERT_EQ(symlink(victim.c_str(), dump.c_str()), 0);
  uiSchemeSetDumpPathForTests(dump.c_str());
  AppDisplay app({"*debugScheme: on"});
  uiUtlLoadScheme(app.display());
  EXPECT_EQ(TempDir::read(victim), "precious\n");
  struct stat st;
  // lstat looks at the path itself; stat would follow a remaining link and report the victim,
  // which is a regular file too.
  ASSERT_EQ(lstat(dump.c_str(), &st), 0);
  EXPECT_TRUE(S_ISREG(st.st_mode));
  EXPECT_NE(TempDir::read(dump).find("Demo*dumped:\tyes"), std::string::npos);
  size_t files = 0;
  for (const auto &e : fs::directory_iterator(out.path())) files += e.is_regular_file() ? 1 : 0;
  // The two are the victim and the dump.
  EXPECT_EQ(files, 2u);  // no temporary file left behind

  // A second load in the same process needs the scheme state cleared first, and the dump path is
  // set after that.
  uiSchemeResetForTests();
  uiSchemeSetDumpPathForTests(out.file("missing/scheme.db").c_str());
  AppDisplay again({"*debugScheme: on"});
  uiUtlLoadScheme(again.display());  // nothing written, nothing printed
  EXPECT_FALSE(fs::exists(out.file("missing")));
}

// A dump that cannot be written whole (here past the file-size limit)
// leaves the old dump as it was and nothing beside it, and ends nothing.
TEST_F(SchemeDisplay, AFailedDumpKeepsTheOldOne) {
  // The dump lines are 19 or 20 bytes each, 990 bytes in all, well past the 256 allowed below.
  std::string many;
  for (int i = 0; i < 50; ++i) many += "*entry" + std::to_string(i) + ": value\n";
  scheme("Linux", "", many);
  TempDir out;
  const std::string dump = out.write("scheme.db", "old dump\n");
  uiSchemeSetDumpPathForTests(dump.c_str());
  // The limit holds for the whole process, so it is set in a child and the test's own files are
  // not affected. The results are judged afterwards by the child's exit and the files on disk.
  velo_test::ChildResult r = velo_test::run_in_child([] {
    struct rlimit small = {256, RLIM_INFINITY};
    // Exit code 90 tells a limit that could not be set from a failure of the load.
    if (setrlimit(RLIMIT_FSIZE, &small) != 0) _exit(90);
    AppDisplay app({"*debugScheme: on"});
    uiUtlLoadScheme(app.display());
  });
  // Writing past the limit raises SIGXFSZ, which ends a process by default. A signal of 0 shows
  // that the load got through it.
  EXPECT_EQ(r.signal, 0);
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_EQ(TempDir::read(dump), "old dump\n");
  size_t entries = 0;
  for (const auto &e : fs::directory_iterator(out.path())) entries += e.path() != dump ? 1 : 0;
  EXPECT_EQ(entries, 0u);
}

// A fresh widget takes its colours and font from the loaded scheme; the
// default list files Tarsel and TarselPalette are read too.
TEST_F(SchemeDisplay, FreshWidgetGetsTheSchemesColoursAndFont) {
  const fs::path fixtures = fs::path(VELO_SOURCE_DIR) / "tests" / "ui" / "scheme" / "schemes";
  // The fixture directories land directly below dir_, where the search path of this fixture looks
  // for them.
  fs::copy(fixtures, dir_.path(), fs::copy_options::recursive);
  AppDisplay app({"Demo*foreground: white"});
  uiUtlLoadScheme(app.display());
  EXPECT_EQ(app.get("borderColor"), "#1010a0");

  Widget shell = XtAppCreateShell("demo", "Demo", applicationShellWidgetClass, app.display(),
                                  nullptr, 0);
  // A widget reads its resources from the display's database when it is created, so the scheme
  // must be loaded before this. Nothing is realized; the values can be fetched without a window.
  Widget label = XmCreateLabel(shell, const_cast<char *>("label"), nullptr, 0);
  Pixel background = 0, foreground = 0;
  XmFontList fonts = nullptr;
  XtVaGetValues(label, XmNbackground, &background, XmNforeground, &foreground, XmNfontList,
                &fonts, nullptr);
  // This compares the pixel with the colour directly, which holds on a TrueColor visual with eight
  // bits each for red, green and blue, red on top.
  EXPECT_EQ(background, 0x1010a0u);
  EXPECT_EQ(foreground, 0xffffffu);  // the application's own setting
  XmStringTag *tags = nullptr;
  // Motif allocates the array as well as every tag in it, and both are released at the end. The
  // rendition fetched next is a copy that needs its own free.
  int count = XmRenderTableGetTags(fonts, &tags);
  ASSERT_GT(count, 0);
  XmRendition rendition = XmRenderTableGetRendition(fonts, tags[0]);
  XtPointer font = nullptr;
  XmFontType type = XmFONT_IS_FONT;
  Arg args[2];
  // For a retrieve call the arguments hold addresses, and the values are written through them.
  XtSetArg(args[0], XmNfont, &font);
  XtSetArg(args[1], XmNfontType, &type);
  XmRenditionRetrieve(rendition, args, 2);
  // The cast below is valid only for a plain font; with a font set the pointer would be of another
  // kind.
  ASSERT_EQ(type, XmFONT_IS_FONT);
  ASSERT_NE(font, nullptr);
  EXPECT_EQ(static_cast<XFontStruct *>(font)->max_bounds.width, 9);  // 9x15
  XmRenditionFree(rendition);
  for (int i = 0; i < count; i++) XtFree(tags[i]);
  XtFree(reinterpret_cast<char *>(tags));
  XtDestroyWidget(shell);
}

// The product's own schemes, found below VELO_HOME's configuration
// directory when SCHEMESEARCHPATH is unset: every palette name resolves.
TEST_F(SchemeDisplay, ProductSchemesLoadFromTheConfigurationDirectory) {
  TempDir home;
  const fs::path config = fs::path(VELO_SOURCE_DIR) / "ui" / "config";
  // The copy must be called "config" because the built-in search path adds that name to VELO_HOME.
  fs::copy(config, home.file("config"), fs::copy_options::recursive);
  velo_test::ScopedEnv velo_home("VELO_HOME", home.path().c_str());
  // This takes away the search path that SetUp made, which would otherwise hide the built-in one.
  velo_test::ScopedEnv search("SCHEMESEARCHPATH", nullptr);
  AppDisplay app;
  uiUtlLoadScheme(app.display());
  EXPECT_EQ(app.get("background"), "#d4d0c8");  // Linux, on Xvfb

  for (const char *name : {"Linux", "Lascaux", "Print", "Willis"}) {
    // The scheme is returned as a database of its own and not merged into the display's, so each
    // one can be examined alone. It must be destroyed here.
    XrmDatabase db = VOVGetSchemeDatabase(app.display(), "demo", "Demo", name);
    ASSERT_NE(db, nullptr) << name;
    Lines lines = entries(db);
    XrmDestroyDatabase(db);
    EXPECT_GE(lines.size(), 15u) << name;
    for (const std::string &line : lines) {
      // In "Demo*background: #d4d0c8" the value starts two characters after the colon.
      std::string value = line.substr(line.find(": ") + 2);
      // "ground:" catches both background and foreground, "Color:" names such as borderColor. A
      // value without a leading # would be a palette name that no definition replaced.
      if (line.find("ground:") != std::string::npos || line.find("Color:") != std::string::npos) {
        EXPECT_EQ(value[0], '#') << name << ": " << line;
      }
      if (line.find("fontList:") != std::string::npos) {
        // rfind from position 0 is a test for the beginning of the string: a font must be a full X
        // font pattern, not the name of a symbol.
        EXPECT_EQ(value.rfind("-*-", 0), 0u) << name << ": " << line;
      }
    }
  }
}

}  // namespace
