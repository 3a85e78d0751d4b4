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

// Every form of an item line: bitmap, mnemonic, selection type and the
// background mark, each present or not, in that order before the actions.
TEST_F(GutlMnuGram, EveryItemFormKeepsItsParts) {
  for (int form = 0; form < 16; ++form) {
    const bool bitmap = form & 1, mnemonic = form & 2, type = form & 4, background = form & 8;
    std::string line = "Item";
    if (bitmap) line += " @i.xbm";
    if (mnemonic) line += " _I";
    if (type) line += " %FILE";
    if (background) line += " &";
    line += " f.exec \"run it\" f.beep";
    SCOPED_TRACE(line);
    capture.clear();
    const gutl_menu_item *item = item_of(line);
    ASSERT_NE(item, nullptr) << capture.text();
    EXPECT_EQ(capture.text(), "");
    EXPECT_STREQ(item->label, "Item");
    if (bitmap) EXPECT_STREQ(item->bitmap1, "i.xbm");
    else EXPECT_EQ(item->bitmap1, nullptr);
    EXPECT_EQ(item->mnemonic, mnemonic ? 'I' : 0);
    if (type) EXPECT_STREQ(item->selection_type, "%FILE");
    else EXPECT_EQ(item->selection_type, nullptr);
    EXPECT_EQ(item->background, background ? 1 : 0);
    ASSERT_NE(item->functions, nullptr);
    EXPECT_STREQ(item->functions->name, "f.exec");
    EXPECT_STREQ(item->functions->argument, "run it");
    ASSERT_NE(item->functions->next, nullptr);
    EXPECT_STREQ(item->functions->next->name, "f.beep");
  }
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

// Lists grow at their end however long they get: a menu of many items with
// blank lines between them, items of several functions and a scope of many
// classes keep the order they were written in. A list that an error cuts
// short is freed whole (the leak checker watches).
TEST_F(GutlMnuGram, LongListsKeepTheirOrder) {
  const int n = 3000;
  std::string text = "RootMenu r\n{\n";
  for (int i = 0; i < n; ++i)
    text += " i" + std::to_string(i) + " f.a 1 f.b 2 f.c 3\n" + (i % 7 == 0 ? "\n" : "");
  text += "}\nScope ";
  for (int i = 0; i < n; ++i) text += (i ? ", c" : "c") + std::to_string(i);
  text += " : l0, l1, l2\n";
  gutl_test_mnu_parse_text(text.c_str(), "/x/y/tools.grp");
  ASSERT_EQ(capture.text(), "");
  const gutl_menu_def *root = gutl_test_mnu_kept();
  ASSERT_NE(root, nullptr);
  int count = 0;
  for (const gutl_menu_item *item = root->items; item; item = item->next, ++count) {
    ASSERT_EQ(item->label, "i" + std::to_string(count));
    std::string functions;
    for (const gutl_menu_func *f = item->functions; f; f = f->next)
      functions += std::string(f->name) + f->argument + " ";
    ASSERT_EQ(functions, "f.a1 f.b2 f.c3 ") << count;
  }
  EXPECT_EQ(count, n);
  ASSERT_NE(root->scopes, nullptr);
  count = 0;
  const gutl_class_cell *cell = gutl_test_mnu_classes();
  for (const gutl_name_cell *c = root->scopes->classes; c; c = c->next, ++count) {
    ASSERT_EQ(c->text, "c" + std::to_string(count));
    ASSERT_NE(cell, nullptr);
    ASSERT_STREQ(cell->class_name, c->text);
    cell = cell->next;
  }
  EXPECT_EQ(count, n);
  std::string locations;
  for (const gutl_name_cell *l = root->scopes->locations; l; l = l->next) locations += l->text;
  EXPECT_EQ(locations, "l0l1l2");

  for (const char *bad : {"RootMenu r\n{\n a f.x\n\n b f.x 1 f.y\n d _M @b f.x\n}\n",
                          "RootMenu r\n{\n a f.x\n b f.x 1 f.y 2 :\n}\n",
                          "Scope a, b, c, : l\n", "Scope a : l, m, n,\n"}) {
    gutl_test_mnu_reset();
    capture.clear();
    gutl_test_mnu_parse_text(bad, "/x/y/tools.grp");
    EXPECT_NE(capture.text().find("syntax error on line"), std::string::npos) << bad;
  }
}

// The exported append actions, which tools may call on lists of their own:
// the new record goes last and the head comes back.
TEST_F(GutlMnuGram, AppendActionsAddAtTheEnd) {
  gutl_menu_item *items = nullptr;
  gutl_menu_func *funcs = nullptr;
  for (const char *name : {"a", "b", "c"}) {
    gutl_menu_item *item =
        gutl_act_create_item(gu_strdup(name), nullptr, nullptr, nullptr, nullptr, 0);
    gutl_menu_item *head = gutl_act_append_item(items, item);
    EXPECT_EQ(head, items ? items : item);
    items = head;
    gutl_menu_func *f = gutl_create_func(gu_strdup(name), nullptr);
    funcs = gutl_add_func(funcs, f);
  }
  EXPECT_EQ(gutl_act_append_item(items, nullptr), items);  // an empty line adds nothing
  std::string order;
  for (gutl_menu_item *i = items; i;) {
    gutl_menu_item *next = i->next;
    order += i->label;
    gu_free(i->label);
    gu_free(i);
    i = next;
  }
  for (gutl_menu_func *f = funcs; f;) {
    gutl_menu_func *next = f->next;
    order += f->name;
    gu_free(f->name);
    gu_free(f);
    f = next;
  }
  EXPECT_EQ(order, "abcabc");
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
