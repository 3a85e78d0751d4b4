// Menu-definition grammar and its actions, one file text at a time through
// the loader's per-file steps: the item line with every part, selection
// ranges (bad ones stop the file), bitmap splitting, label processing that
// must never run past a text's end, and root menus named after their file.
#include <gtest/gtest.h>

#include <climits>
#include <clocale>
#include <string>

#include "gutl.h"
#include "gutl_msg_table.h"
#include "gutl_test_hooks.h"
#include "gutl_test_support.h"
#include "support/child_process.h"
#include "support/imsg_capture.h"

namespace {

class GutlMnuGram : public GutlTest {
 protected:
  // The first item of the root menu of a one-line menu body.
  const gutl_menu_item *item_of(const std::string &line) {
    gutl_test_mnu_reset();
    std::string text = "RootMenu r\n{\n" + line + "\n}\n";
    gutl_test_mnu_parse_text(text.c_str(), "/x/y/tools.grp");
    gutl_menu_def *root = gutl_test_mnu_kept();
    return root ? root->items : nullptr;
  }
  std::string syntax_error(int line) {
    return gutl_test::error(
        gutl_test::row(GUTL_MSG_PARSE_ERROR, "syntax error", line, "/x/y/tools.grp"));
  }
  velo_test::ImsgCapture capture;
};

TEST_F(GutlMnuGram, ItemLineWithEveryPart) {
  const gutl_menu_item *item =
      item_of("\"Open File\" @o.xbm,m.xbm _O %FILE[2-5] & f.exec \"ls -l\" f.beep");
  ASSERT_NE(item, nullptr) << capture.text();
  EXPECT_STREQ(item->label, "Open File");
  EXPECT_STREQ(item->bitmap1, "o.xbm");
  EXPECT_STREQ(item->bitmap2, "m.xbm");
  EXPECT_EQ(item->bitmap3, nullptr);
  EXPECT_EQ(item->mnemonic, 'O');
  EXPECT_STREQ(item->selection_type, "%FILE[2-5]");
  EXPECT_EQ(item->lowest, 2);
  EXPECT_EQ(item->highest, 5);
  EXPECT_EQ(item->background, 1);
  ASSERT_NE(item->functions, nullptr);
  EXPECT_STREQ(item->functions->name, "f.exec");
  EXPECT_STREQ(item->functions->argument, "ls -l");
  ASSERT_NE(item->functions->next, nullptr);
  EXPECT_STREQ(item->functions->next->name, "f.beep");
  EXPECT_EQ(item->functions->next->argument, nullptr);
  EXPECT_EQ(item->functions->next->next, nullptr);
  EXPECT_EQ(item->next, nullptr);
  EXPECT_EQ(capture.text(), "");

  EXPECT_EQ(item_of("Open _O @o.xbm f.exec x"), nullptr);
  EXPECT_EQ(capture.text(), syntax_error(3));
}

TEST_F(GutlMnuGram, SelectionRanges) {
  struct Range {
    const char *type;
    int32_t lowest, highest;
  } good[] = {{"%FILE", 1, 1},    {"%FILE[]", 1, -1}, {"%FILE[2]", 2, 2},
              {"%FILE[2-5]", 2, 5}, {"%FILE[3+]", 3, -1}, {"%FILE(a[1])", 1, 1}};
  for (const Range &r : good) {
    const gutl_menu_item *item = item_of(std::string("x ") + r.type + " f.exec");
    ASSERT_NE(item, nullptr) << r.type;
    EXPECT_EQ(item->lowest, r.lowest) << r.type;
    EXPECT_EQ(item->highest, r.highest) << r.type;
  }
  EXPECT_EQ(capture.text(), "");
  // The line is counted once the item line's newline is read.
  const std::string bad = gutl_test::error(gutl_test::row(
      GUTL_MSG_PARSE_ERROR, "Bad preselection range expression", 4, "/x/y/tools.grp"));
  for (const char *type : {"%FILE[5-2]", "%FILE[+5]", "%FILE[1-99999999999]"}) {
    capture.clear();
    EXPECT_EQ(item_of(std::string("x ") + type + " f.exec"), nullptr) << type;
    EXPECT_EQ(capture.text(), bad) << type;
  }
  // The scanner takes no 'x' inside brackets: an item follows, a syntax error.
  capture.clear();
  EXPECT_EQ(item_of("x %FILE[2x] f.exec"), nullptr);
  EXPECT_EQ(capture.text(), syntax_error(3));
}

class GutlTypeRange : public GutlTest {};

TEST_F(GutlTypeRange, DirectCalls) {
  struct Case {
    const char *text;
    int bad;
    int32_t lowest, highest;
  } cases[] = {
      {"%F", 0, 1, 1},           {"%F[]", 0, 1, -1},       {"%F[7]", 0, 7, 7},
      {"%F[2-5]", 0, 2, 5},      {"%F[3+]", 0, 3, -1},     {"%F(a[1])", 0, 1, 1},
      {"%F[2147483647]", 0, INT32_MAX, INT32_MAX},         {"%F[2x]", 1, 0, 0},
      {"%F[5-2]", 1, 0, 0},      {"%F[+5]", 1, 0, 0},      {"%F[2147483648]", 1, 0, 0},
      {"%F[1-99999999999]", 1, 0, 0},                      {"%F[1-2", 1, 0, 0},
      {"%F[", 1, 0, 0},
  };
  for (const Case &c : cases) {
    int32_t lo = 0, hi = 0;
    EXPECT_EQ(gutl_get_type_range(c.text, &lo, &hi) != 0, c.bad != 0) << c.text;
    if (!c.bad) {
      EXPECT_EQ(lo, c.lowest) << c.text;
      EXPECT_EQ(hi, c.highest) << c.text;
    }
  }
}

TEST_F(GutlMnuGram, BitmapsSplitAtTheFirstTwoCommas) {
  const gutl_menu_item *item = item_of("x @a,b,c,d f.exec");
  ASSERT_NE(item, nullptr);
  EXPECT_STREQ(item->bitmap1, "a");
  EXPECT_STREQ(item->bitmap2, "b");
  EXPECT_STREQ(item->bitmap3, "c,d");
  item = item_of("x @,b f.exec");
  ASSERT_NE(item, nullptr);
  EXPECT_STREQ(item->bitmap1, "");
  EXPECT_STREQ(item->bitmap2, "b");
  EXPECT_EQ(item->bitmap3, nullptr);
}

TEST_F(GutlMnuGram, LabelTexts) {
  struct Case {
    const char *written;
    const char *label;
  } cases[] = {
      {"\"Open File\"", "Open File"},
      {"\"a\\\"b\"", "a\"b"},
      {"\"\"", "\""},
      {"\"\\x\"", "\\x"},
      {"abc\\", "abc"},
      {"a\\,b", "a,b"},
      {"%QUOTE%raw \\ \"q\"%QUOTE%", "raw \\ \"q\""},
  };
  for (const Case &c : cases) {
    const gutl_menu_item *item = item_of(std::string(c.written) + " f.exec");
    ASSERT_NE(item, nullptr) << c.written << capture.text();
    EXPECT_STREQ(item->label, c.label) << c.written;
  }
}

TEST_F(GutlMnuGram, CommentLinesBeforeTheMenuBlock) {
  gutl_test_mnu_parse_text("RootMenu r\n# note\n{\n}\n", "/x/y/tools.grp");
  EXPECT_EQ(gutl_test_mnu_kept(), nullptr);
  EXPECT_EQ(capture.text(), syntax_error(3));
  capture.clear();
  gutl_test_mnu_parse_text("RootMenu r\n! note\n{\n}\n", "/x/y/tools.grp");
  EXPECT_NE(gutl_test_mnu_kept(), nullptr);
  EXPECT_EQ(capture.text(), "");
}

TEST_F(GutlMnuGram, RootMenuNamedAfterItsFile) {
  std::setlocale(LC_ALL, "C.UTF-8");
  gutl_test_mnu_parse_text(
      "RootMenu \"Tools\" _T\n{\n a f.menu \xC3\xA9\n}\nMenu \xC3\xA9\n{\n\n b f.exec\n}\n"
      "Scope a, b : here\n",
      "/x/y/tools.grp");
  std::setlocale(LC_ALL, "C");
  const gutl_menu_def *root = gutl_test_mnu_kept();
  ASSERT_NE(root, nullptr) << capture.text();
  EXPECT_STREQ(root->name, "tools.grp");
  EXPECT_STREQ(root->label, "Tools");
  EXPECT_EQ(root->mnemonic, 'T');
  EXPECT_EQ(root->root, 1);
  EXPECT_EQ(root->file_number, 1);
  uint32_t hash = 0;
  for (const char *p = "tools.grp"; *p; ++p) hash = hash * 2 + uint32_t(*p);
  EXPECT_EQ(root->hash, hash);
  const gutl_menu_def *menu = root->next;
  ASSERT_NE(menu, nullptr);
  EXPECT_STREQ(menu->name, "\xC3\xA9");
  EXPECT_EQ(menu->hash, 559u);  // unsigned bytes: 0xC3 * 2 + 0xA9
  EXPECT_EQ(menu->label, nullptr);
  EXPECT_EQ(menu->root, 0);
  ASSERT_NE(menu->items, nullptr);
  EXPECT_STREQ(menu->items->label, "b");
  ASSERT_NE(root->scopes, nullptr);
  EXPECT_STREQ(root->scopes->classes->text, "a");
  EXPECT_STREQ(root->scopes->classes->next->text, "b");
  EXPECT_STREQ(root->scopes->locations->text, "here");
  EXPECT_EQ(capture.text(), "");
}

TEST_F(GutlMnuGram, FilesWithoutBlocksAreSyntaxErrors) {
  for (const char *text : {"", "! only a comment\n", "#ifdef X\nRootMenu r\n#endif\n"}) {
    capture.clear();
    gutl_test_mnu_parse_text(text, "/x/y/tools.grp");
    EXPECT_NE(capture.text().find("syntax error on line"), std::string::npos) << text;
  }
}

class GutlMnuGramDebug : public GutlTest {};

TEST_F(GutlMnuGramDebug, TraceNamesTheRulesByTheirNumbers) {
  auto r = velo_test::run_in_child([] {
    mnu_yydebug = 1;
    gutl_test_mnu_parse_text("RootMenu r\n{\n x @b _M %S & f.a %QUOTE%q%QUOTE%\n}\n"
                             "Scope * : l\n",
                             "/x/r.grp");
    gutl_test_mnu_reset();
  });
  EXPECT_NE(r.err.find("Starting parse"), std::string::npos);
  // The rules keep their order: 14 the root menu, 37 the item line with all
  // four options, 45 a raw string, 9 and 12 a '*' scope and its location,
  // 7 the scope. Bison 3 numbers the accepting rule 0, so its trace shows
  // each number one lower.
  for (int rule : {14, 37, 45, 9, 12, 7})
    EXPECT_NE(r.err.find("Reducing stack by rule " + std::to_string(rule - 1) + " "),
              std::string::npos)
        << rule;
}

}  // namespace
