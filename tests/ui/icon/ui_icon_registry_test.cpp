// The icon registry: bitmap files along BITMAP_PATH (names, sizes, order,
// first file of a size wins), icon files along ICON_PATH (file order and
// precedence), the default places, the compiled-in bitmaps, and every lookup
// with its fall-backs (smaller size, next type, "default"), loading real
// bitmap files under Xvfb.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <X11/Intrinsic.h>
#include <X11/StringDefs.h>
#include <X11/Xlib.h>

#include <cstdio>
#include <string>
#include <vector>

#include "icon/ui_icon_internal.h"
#include "support/imsg_capture.h"
#include "support/scoped_env.h"
#include "support/tempdir.h"
#include "support/xtapp.h"

namespace {

using velo_test::ScopedEnv;
using velo_test::TempDir;

// An XBM file of an n x n square with a one-pixel border.
std::string Xbm(int n) {
  std::string s = "#define b_width " + std::to_string(n) + "\n#define b_height " +
                  std::to_string(n) + "\nstatic unsigned char b_bits[] = {\n";
  int row_bytes = (n + 7) / 8;
  for (int y = 0; y < n; y++) {
    for (int k = 0; k < row_bytes; k++) {
      unsigned byte = 0;
      for (int bit = 0; bit < 8; bit++) {
        int x = k * 8 + bit;
        // The x < n test keeps the padding bits clear. For n = 20 a row takes 3 bytes, and the
        // last one is 0x0f in the top row and 0x08 (x = 19, bit 3) in a middle row.
        if (x < n && (y == 0 || y == n - 1 || x == 0 || x == n - 1)) byte |= 1u << bit;
      }
      char hex[8];
      std::snprintf(hex, sizeof hex, "0x%02x,", byte);
      s += hex;
    }
  }
  return s + "};\n";
}

// mkdir makes one level, so "home" has to be made before "home/.bitmaps".
std::string MakeDir(const TempDir &t, const std::string &name) {
  std::string p = t.file(name);
  ::mkdir(p.c_str(), 0755);
  return p;
}

void Write(const std::string &path, const std::string &content) {
  FILE *f = std::fopen(path.c_str(), "w");
  // ASSERT returns from this helper only; the calling test goes on with the failure recorded.
  ASSERT_NE(f, nullptr) << path;
  std::fputs(content.c_str(), f);
  std::fclose(f);
}

// The sizes registered under name, in list order.
std::vector<int> Sizes(const char *name) {
  std::vector<int> out;
  // An unknown name gives a null list and so an empty vector.
  for (const UiIconBitmap *e = uiIconLookupBitmap(name); e; e = e->next) out.push_back(e->size);
  return out;
}

std::string FirstIcon(const char *type) {
  const UiIconType *t = uiIconLookupType(type);
  return t && t->attributes ? t->attributes->word : "-";
}

// Without a slash rfind gives npos, npos + 1 is 0, and the whole string comes back.
std::string Tail(const std::string &path) { return path.substr(path.rfind('/') + 1); }

// The path variables are read when the registry is set up, so tests write their files and set the
// environment before they call uiIconInitialize or a lookup. The resets drop the process-wide
// registry, which would otherwise carry one test's directories into the next.
class IconRegistry : public ::testing::Test {
 protected:
  void SetUp() override { uiIconResetForTests(); }
  void TearDown() override { uiIconResetForTests(); }
  TempDir t_;
};

TEST_F(IconRegistry, BitmapFileNamesSizesAndOrder) {
  std::string one = MakeDir(t_, "one"), two = MakeDir(t_, "two");
  for (const char *f : {"folder.16", "folder.32", "Folder.48", "folder.x", "folder.", "folder",
                        "big.12345678901", "a.48", "a.16", "a.32"})
    Write(one + "/" + f, "");
  for (const char *f : {"folder.32", "a.8"}) Write(two + "/" + f, "");
  // An element too long for a path buffer is passed over.
  ScopedEnv bp("BITMAP_PATH", (std::string(1100, 'x') + ":" + one + ":" + two).c_str());
  ScopedEnv ip("ICON_PATH", "");
  ASSERT_EQ(uiIconInitialize(), 0);

  // Sizes are kept largest first. 48 comes from Folder.48 under the lower-cased name, and 32
  // appears once though both directories have it. "folder.", "folder" and "folder.x" have no
  // number to use as a size.
  EXPECT_EQ(Sizes("folder"), (std::vector<int>{48, 32, 16}));
  EXPECT_EQ(uiIconLookupBitmap("folder")->path, one + "/folder.48");  // lower-cased
  EXPECT_EQ(uiIconLookupBitmap("Folder"), nullptr);
  EXPECT_EQ(uiIconLookupBitmap("folder.x"), nullptr);
  // 12345678901 does not fit a 32-bit int, and the file is passed over.
  EXPECT_EQ(uiIconLookupBitmap("big"), nullptr);
  EXPECT_EQ(Sizes("a"), (std::vector<int>{48, 32, 16, 8}));

  // The first directory's 32 stays; 40 chooses it, 48 still gives 48.
  char path[UI_ICON_PATH_MAX];
  // The choice is the largest size that does not exceed the request: of 48, 32 and 16, a request
  // for 40 takes 32. Nothing is rounded up, so 15 fails below.
  ASSERT_EQ(uiIconBitmapFile(nullptr, "folder", 40, path), 0);
  EXPECT_EQ(std::string(path), one + "/folder.32");
  UiIconBitmap *entry = nullptr;
  ASSERT_EQ(uiIconFindFile("folder", 48, &entry), 0);
  EXPECT_EQ(entry->size, 48);
  EXPECT_EQ(uiIconFindFile("folder", 15, &entry), -1);
  EXPECT_EQ(uiIconBitmapFile(nullptr, "folder", 15, path), -1);
  EXPECT_EQ(uiIconFindFile("FOLDER", 48, &entry), -1);  // no case change on lookup
}

TEST_F(IconRegistry, IconFilesByPathOrderThenByteOrder) {
  std::string one = MakeDir(t_, "one"), two = MakeDir(t_, "two");
  Write(one + "/.icon", "v: -icon dot;\n");
  Write(one + "/a.icon", "t: -icon from_a;\n");
  Write(one + "/b.icon", "t: -icon from_b; u: -icon from_b;\n");
  Write(one + "/x.icons", "w: -icon nope;\n");
  MakeDir(t_, "one/sub.icon");  // not a regular file: skipped silently
  Write(two + "/a.icon", "t: -icon from_two; y: -icon y;\n");
  ::symlink((one + "/missing").c_str(), (two + "/dead.icon").c_str());
  ScopedEnv bp("BITMAP_PATH", "");
  // The trailing colon leaves an empty last element, for which the expected order holds no read.
  ScopedEnv ip("ICON_PATH", (one + ":" + two + ":").c_str());
  ScopedEnv verbosity("IMSG_VERBOSITY", "3");
  // The order of reading is seen through trace output, so tracing has to be on before
  // uiIconInitialize runs.
  ScopedEnv trace("IMSG_TRACE", "ui/uiIcon:3");
  velo_test::ImsgCapture capture;
  ASSERT_EQ(uiIconInitialize(), 0);
  // Read in path order, then byte order of names.
  std::string order;
  // "." is 0x2e and sorts before "a", so .icon comes first.
  for (const char *f : {"/.icon", "/a.icon", "/b.icon"})
    order += "uiIconReadIconFile( " + one + f + " )\n";
  order += "uiIconReadIconFile( " + two + "/a.icon )\n";
  std::string text = capture.text();
  std::string traced;
  for (size_t at = text.find("uiIconReadIconFile( "); at != std::string::npos;
       at = text.find("uiIconReadIconFile( ", at + 1)) {
    std::string line = text.substr(at, text.find('\n', at) - at + 1);
    // Lines about the dangling link and the directory are dropped, so the comparison covers the
    // four files that can be read.
    if (line.find("dead.icon") == std::string::npos && line.find("sub.icon") == std::string::npos)
      traced += line;
  }
  EXPECT_EQ(traced, order);
  EXPECT_EQ(FirstIcon("t"), "from_a");
  EXPECT_EQ(FirstIcon("u"), "from_b");
  EXPECT_EQ(FirstIcon("v"), "dot");
  // y stands in the same file as a definition of t that lost to one/a.icon: precedence is settled
  // type by type, and the later file is still read.
  EXPECT_EQ(FirstIcon("y"), "y");
  EXPECT_EQ(FirstIcon("w"), "-");
  EXPECT_EQ(capture.text().find("sub.icon\": "), std::string::npos);  // silently
  EXPECT_NE(capture.text().find("Unable to open icon file \"" + two +
                                "/dead.icon\": No such file or directory\n"),
            std::string::npos)
      << capture.text();
}

TEST_F(IconRegistry, DefaultPlacesAreHomeThenConfiguration) {
  std::string home = MakeDir(t_, "home"), velo = MakeDir(t_, "velo");
  MakeDir(t_, "home/.bitmaps");
  MakeDir(t_, "home/.icon");
  MakeDir(t_, "velo/config");
  MakeDir(t_, "velo/config/bitmaps");
  MakeDir(t_, "velo/config/icon");
  Write(home + "/.bitmaps/h.20", "");
  Write(home + "/.bitmaps/both.20", "");
  Write(velo + "/config/bitmaps/both.20", "");
  Write(velo + "/config/bitmaps/v.20", "");
  Write(home + "/.icon/mine.icon", "t: -icon home;\n");
  Write(velo + "/config/icon/site.icon", "t: -icon site; s: -icon site;\n");
  ScopedEnv h("HOME", home.c_str());
  ScopedEnv v("VELO_HOME", velo.c_str());
  // A null value unsets the variable, and that is what brings in the default places.
  ScopedEnv bp("BITMAP_PATH", nullptr);
  ScopedEnv ip("ICON_PATH", nullptr);
  ASSERT_EQ(uiIconInitialize(), 0);
  EXPECT_EQ(Sizes("h"), std::vector<int>{20});
  EXPECT_EQ(Sizes("v"), std::vector<int>{20});
  // both.20 is in the two places at the same size, so the path tells which one took precedence. t
  // does the same for icon files, while s shows that the second place is still read.
  EXPECT_EQ(uiIconLookupBitmap("both")->path, home + "/.bitmaps/both.20");
  EXPECT_EQ(FirstIcon("t"), "home");
  EXPECT_EQ(FirstIcon("s"), "site");
}

TEST_F(IconRegistry, InternalCacheFollowsBitmapPath) {
  std::string one = MakeDir(t_, "one");
  MakeDir(t_, "INTERNAL_CACHE");
  Write(one + "/o.20", "");
  Write(t_.file("INTERNAL_CACHE/rel.20"), "");
  char cwd[4096];
  ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
  // INTERNAL_CACHE is a relative path element, so the test moves to the scratch directory, where a
  // real directory has that name. The element then works twice: rel.20 is registered from it, and
  // the compiled-in bitmaps are switched on.
  ASSERT_EQ(chdir(t_.path().c_str()), 0);
  {
    ScopedEnv bp("BITMAP_PATH", (one + ":INTERNAL_CACHE").c_str());
    ScopedEnv ip("ICON_PATH", "");
    ASSERT_EQ(uiIconInitialize(), 0);
    EXPECT_EQ(Sizes("o"), std::vector<int>{20});
    EXPECT_EQ(Sizes("rel"), std::vector<int>{20});
    // With no widget and no place for a pixmap the call just answers whether a usable size is
    // there. c is compiled in at 20, 32 and 40: 36 can use 32, and 19 is below the smallest.
    EXPECT_EQ(check_internal_bitmap_cache(nullptr, "c", 36, 0, 0, nullptr), 1);
    EXPECT_EQ(check_internal_bitmap_cache(nullptr, "c", 19, 0, 0, nullptr), 0);
    EXPECT_EQ(check_internal_bitmap_cache(nullptr, "nosuch", 64, 0, 0, nullptr), 0);
  }
  ASSERT_EQ(chdir(cwd), 0);

  struct Case {
    const char *bitmap_path;  // null: unset
    int used;
  } cases[] = {{nullptr, 1}, {"", 1}, {"/x", 0}, {"/x:INTERNAL_CACHE:/y", 1}};
  // file is compiled in at 40, so the answer depends on the path alone: unset or empty uses the
  // compiled-in bitmaps, while any other path needs INTERNAL_CACHE as an element.
  for (const Case &c : cases) {
    uiIconResetForTests();
    ScopedEnv bp("BITMAP_PATH", c.bitmap_path);
    EXPECT_EQ(check_internal_bitmap_cache(nullptr, "file", 40, 0, 0, nullptr), c.used)
        << (c.bitmap_path ? c.bitmap_path : "(unset)");
  }
}

// The names and sizes of the compiled-in table, in its order.
TEST(IconInternalBitmaps, TableHoldsTheListedNamesAndSizes) {
  const char *expected =
      "all_versions_v 32;audio 40;audio2 40;block 40;browser_button 20;c 20 32 40;c_a 32 40;"
      "char 40;ci_a 24 32;ci_i 24 32;ci_u 24 32;bildor_a 24 32;bildor_i 32;bildor_tgt_a 32;"
      "bildor_tgt_i 32;bildor_tgt_u 32;bildor_u 24 32;co_a 24 32;co_i 24 32;co_u 24 32;core 40;"
      "core_a 40;csh 32 40;csh_a 32 40;decwrite 40;delete_file_a 32;delete_file_i 32;"
      "delete_file_u 32;describe_a 24 32;describe_i 24 32;describe_u 24 32;dev 40;"
      "dhtree_i 24 32;dhtree_u 24 32;diff_a 24 32;diff_i 24 32;diff_u 24 32;exec 20 40;"
      "exec_a 40;file 20 32 40;file_a 32 40;file_d_own_a 32;file_d_own_u 32;file_d_rule_a 32;"
      "file_d_rule_u 32;file_d_time_a 32;file_d_time_u 32;file_d_type_a 32;file_d_type_u 32;"
      "file_d_ver_a 32;file_d_ver_u 32;file_s_co_a 32;file_s_co_u 32;file_s_rule_a 32;"
      "file_s_rule_u 32;file_s_time_a 32;file_s_time_u 32;file_s_type 32;file_s_type_a 32;"
      "file_s_type_u 32;file_tg_a 24 32;file_tg_u 24 32;fold 20 32 40;fold_a 32 40;frame 40;"
      "frame_book 40;frame_dict 40;frame_font 40;frame_mif 40;frame_mml 40;h 20 32 40;"
      "h_a 32 40;htree_expand_a 24 32;htree_expand_i 24 32;htree_expand_u 24 32;"
      "htree_prune_a 24 32;htree_prune_i 24 32;htree_prune_u 24 32;htree_root_a 24 32;"
      "htree_root_i 24 32;htree_root_u 24 32;ihtree_i 32;ihtree_u 24 32;info_u 32;"
      "keyboard_a 32;keyboard_u 24 32;ksh 40;lib 32 40;lib1 40;lib_a 32 40;make 32 40;"
      "make_a 32 40;merge_a 24 32;merge_i 24 32;merge_u 24 32;metatype_d_active_a 24 32;"
      "metatype_d_active_u 24 32;metatype_d_lock_a 24 32;metatype_d_lock_u 24 32;"
      "metatype_d_obs_a 24 32;metatype_d_obs_u 24 32;metatype_t_attr_a 32;metatype_t_attr_u 32;"
      "metatype_t_branch_a 32;metatype_t_branch_u 32;metatype_t_element_a 32;"
      "metatype_t_element_u 32;metatype_t_hlink_a 32;metatype_t_hlink_u 32;"
      "metatype_t_label_a 32;metatype_t_label_u 32;metatype_t_trigger_a 32;"
      "metatype_t_trigger_u 32;o 20 32 40;o_a 32 40;pipe 40;ps 40;sh 32 40;sh_a 24 32 40;"
      "sh_i 24 32;sh_u 24 32;shlib 40;sock 40;sock2 40;text 32 40;text_a 32 40;unco_a 24 32;"
      "unco_i 24 32;unco_u 24 32;vtree_a 24 32;vtree_d_all_lab_a 24 32;vtree_d_all_lab_u 24 32;"
      "vtree_d_all_ver_a 24 32;vtree_d_all_ver_u 24 32;vtree_d_co_a 24 32;vtree_d_co_u 24 32;"
      "vtree_d_merge_a 24 32;vtree_d_merge_u 24 32;vtree_i 24 32;vtree_tg_a 24 32;"
      "vtree_tg_u 24 32;vtree_u 24 32;xtarsel 50;xvergle 50;";
  std::string got;
  ASSERT_EQ(g_internal_bitmap_count, 227);
  for (int i = 0; i < g_internal_bitmap_count; i++) {
    const UiIconInternalBitmap *b = g_internal_bitmaps[i];
    // Equal sides let the height alone stand for the size in the list.
    EXPECT_EQ(b->width, b->height) << b->name;
    bool same = i > 0 && std::string(g_internal_bitmaps[i - 1]->name) == b->name;
    // Further sizes of a name join its entry: after "c 20;" the last semicolon becomes a space and
    // "32;" is added, giving "c 20 32;". Equal names must therefore be neighbours in the table.
    if (same)
      got.back() = ' ';
    else
      got += b->name + std::string(" ");
    got += std::to_string(b->height) + ";";
  }
  EXPECT_EQ(got, expected);
}

TEST_F(IconRegistry, TypeBitmapFilesFromDirectoriesAndCompiledIn) {
  std::string one = MakeDir(t_, "one"), icons = MakeDir(t_, "icons");
  Write(one + "/disk.32", "");
  Write(one + "/sel.24", "");
  Write(icons + "/t.icon",
        "compiled: -icon c -selected nosuch;\n"
        "both: -icon c_a -selected fold;\n"
        "ondisk: -icon nosuch -icon disk -selected sel;\n"
        "empty_sel: -icon disk -selected nosuch;\n"
        "noicon: -selected disk;\n");
  // Nothing calls uiIconInitialize here, so the lookup has to set up the registry itself.
  ScopedEnv bp("BITMAP_PATH", (one + ":INTERNAL_CACHE").c_str());
  ScopedEnv ip("ICON_PATH", icons.c_str());
  // A bitmap from a directory is returned as a path, a compiled-in one as its bare name. For
  // ondisk at 32, nosuch is passed over for disk.32, and the selected picture is sel.24, the
  // largest that fits. At 16 it fails, since disk starts at 32. noicon has no -icon and nosuch is
  // no type, so the third name in that list answers.
  struct Case {
    std::vector<const char *> types;
    int size;
    int rc;
    std::string icon, selected;
  } cases[] = {
      {{"compiled"}, 32, 0, "c", ""},
      {{"both"}, 40, 0, "c_a", "fold"},
      {{"ondisk"}, 32, 0, one + "/disk.32", one + "/sel.24"},
      {{"empty_sel"}, 40, 0, one + "/disk.32", ""},
      {{"noicon", "nosuch", "compiled"}, 20, 0, "c", ""},
      {{"ondisk"}, 16, -1, "", ""},  // no "default" type to fall back on
      {{}, 32, -1, "", ""},
  };
  for (const Case &c : cases) {
    std::vector<const char *> types = c.types;
    types.push_back(nullptr);
    // selected starts as "x", so an expected empty result proves that it was written.
    char icon[UI_ICON_PATH_MAX] = "", selected[UI_ICON_PATH_MAX] = "x";
    ASSERT_EQ(uiIconTypeBitmapFiles(nullptr, types.data(), c.size, nullptr, nullptr, icon, selected),
              c.rc)
        << (c.types.empty() ? "(empty)" : c.types[0]);
    if (c.rc != 0) continue;
    EXPECT_EQ(icon, c.icon);
    EXPECT_EQ(selected, c.selected);
  }
}

// Lookups that read bitmap files on a display.
class IconRegistryX : public IconRegistry {
 protected:
  void SetUp() override {
    IconRegistry::SetUp();
    ASSERT_TRUE(app_.ok());
    Widget shell = app_.top;
    // The lookups draw on the widget's window.
    if (!XtIsRealized(shell)) XtRealizeWidget(shell);
  }
  velo_test::XtTestApp app_{"Icons"};
};

TEST_F(IconRegistryX, LoadFailuresFallBackToSmallerSizeNextTypeThenDefault) {
  std::string bm = MakeDir(t_, "bm"), icons = MakeDir(t_, "icons");
  Write(bm + "/good.16", Xbm(16));
  Write(bm + "/good.32", "not a bitmap");
  Write(bm + "/bad.24", "not a bitmap");
  Write(bm + "/dflt.20", Xbm(20));
  Write(icons + "/t.icon",
        "broken: -icon bad -color red;\n"
        "ok: -icon good -icon dflt -color blue -color green;\n"
        "default: -icon dflt;\n");
  ScopedEnv bp("BITMAP_PATH", bm.c_str());
  ScopedEnv ip("ICON_PATH", icons.c_str());
  Widget w = app_.top;

  UiIconResult r{};
  // At 40 the best fit is good.32, which does not parse, so the lookup marks that entry as failed
  // and goes on to 16. The entry stays first in the list, which is why its state can be read
  // there.
  ASSERT_EQ(uiIconBitmap(w, "good", 40, &r), 0);
  EXPECT_EQ(r.width, 16u);
  EXPECT_NE(r.pixmap, None);
  EXPECT_EQ(uiIconLookupBitmap("good")->state, UI_ICON_LOAD_FAILED);
  UiIconBitmap *entry = nullptr;
  ASSERT_EQ(uiIconFindFile("good", 40, &entry), 0);  // the failed 32 is passed over
  EXPECT_EQ(entry->size, 16);
  char path[UI_ICON_PATH_MAX];
  ASSERT_EQ(uiIconBitmapFile(w, "good", 40, path), 0);  // the file, loaded or not
  EXPECT_EQ(Tail(path), "good.32");
  EXPECT_EQ(uiIconBitmap(w, "good", 15, &r), -1);

  const char *next_type[] = {"broken", "ok", nullptr};
  // bad has one size and it fails, so broken yields nothing; ok then gives good at 16, its 32
  // being marked as failed already.
  ASSERT_EQ(uiIcon(w, next_type, 40, nullptr, nullptr, &r), 0);
  EXPECT_EQ(r.width, 16u);
  EXPECT_STREQ(r.color, "blue");  // first COLOR, first ICON

  const char *to_default[] = {"broken", "nosuch", nullptr};
  // Neither type in the list works, so "default" is tried and gives dflt.20. Its color is null:
  // neither the red of broken nor the blue left in r by the last call comes through.
  ASSERT_EQ(uiIcon(w, to_default, 40, nullptr, nullptr, &r), 0);
  EXPECT_EQ(r.width, 20u);
  EXPECT_EQ(r.color, nullptr);

  const char *none[] = {nullptr};
  // An empty list fails without turning to "default", though that one could be loaded.
  EXPECT_EQ(uiIcon(w, none, 40, nullptr, nullptr, &r), -1);
  EXPECT_EQ(uiIcon(w, to_default, 19, nullptr, nullptr, &r), -1);
}

TEST_F(IconRegistryX, ListEndingInDefaultIsNotRetried) {
  std::string bm = MakeDir(t_, "bm"), icons = MakeDir(t_, "icons");
  Write(bm + "/bad.24", "not a bitmap");
  Write(bm + "/dflt.20", Xbm(20));
  Write(icons + "/t.icon", "broken: -icon bad;\ndefault: -icon bad;\nother: -icon dflt;\n");
  ScopedEnv bp("BITMAP_PATH", bm.c_str());
  ScopedEnv ip("ICON_PATH", icons.c_str());
  UiIconResult r{};
  const char *types[] = {"broken", "default", nullptr};
  // "default" is already in the list and fails on the same bad.24 as broken, so nothing is left to
  // fall back on.
  EXPECT_EQ(uiIcon(app_.top, types, 40, nullptr, nullptr, &r), -1);
  const char *other[] = {"broken", "default", "other", nullptr};
  // A failing "default" in the middle does not end the search; the type after it is still tried.
  ASSERT_EQ(uiIcon(app_.top, other, 40, nullptr, nullptr, &r), 0);
  EXPECT_EQ(r.width, 20u);
}

TEST_F(IconRegistryX, CompiledInBitmapBecomesAPixmapOfTheLargestUsableSize) {
  ScopedEnv bp("BITMAP_PATH", nullptr);
  Pixmap p = None;
  ASSERT_EQ(check_internal_bitmap_cache(app_.top, "c", 36, 0, 0, &p), 1);
  ASSERT_NE(p, None);
  Window root;
  int x, y;
  unsigned width, height, border, depth;
  // The geometry shows that the pixmap has the bitmap's own size, not the requested 36, and the
  // screen's depth rather than 1.
  ASSERT_TRUE(XGetGeometry(app_.display, p, &root, &x, &y, &width, &height, &border, &depth));
  EXPECT_EQ(width, 32u);
  EXPECT_EQ(height, 32u);
  EXPECT_EQ(depth, static_cast<unsigned>(DefaultDepth(app_.display, DefaultScreen(app_.display))));
  XFreePixmap(app_.display, p);

  // Equal colours: the widget's own background is read instead.
  Pixel white = WhitePixel(app_.display, DefaultScreen(app_.display));
  XtVaSetValues(app_.top, XtNbackground, white, nullptr);
  // 5 and 5 are the two colours; being equal they could not show a picture, so the white found
  // below must come from the widget.
  ASSERT_EQ(check_internal_bitmap_cache(app_.top, "c", 32, 5, 5, &p), 1);
  XImage *img = XGetImage(app_.display, p, 0, 0, 1, 1, AllPlanes, ZPixmap);
  ASSERT_NE(img, nullptr);
  EXPECT_EQ(XGetPixel(img, 0, 0), white);  // the corner is outside the glyph
  XDestroyImage(img);
  XFreePixmap(app_.display, p);

  // Without a place for the pixmap none is made on the server.
  XSync(app_.display, False);
  unsigned long before = NextRequest(app_.display);
  EXPECT_EQ(check_internal_bitmap_cache(app_.top, "c", 32, 0, 0, nullptr), 1);
  // NextRequest reads Xlib's own counter and sends nothing, so an equal number means that the call
  // issued no request at all.
  EXPECT_EQ(NextRequest(app_.display), before);
}

}  // namespace
