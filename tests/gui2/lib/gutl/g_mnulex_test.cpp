// Menu-definition scanner as token streams (code, value, line): lines and
// continuations, longest-match keywords, both string readers, conditional
// blocks, and decoding in the process locale with byte offsets.
#include <gtest/gtest.h>

#include <clocale>
#include <sstream>
#include <string>
#include <vector>

#include "g_mnugram.h"
#include "gutl.h"
#include "gutl_msg_table.h"
#include "gutl_test_hooks.h"
#include "gutl_test_support.h"
#include "support/child_process.h"
#include "support/imsg_capture.h"
#include "support/locale.h"
#include "support/skip.h"

namespace {

// Turns menu texts into one-line token listings and compares them, and the messages reported on
// the way, with expected literals. The helper tokens loads a text into the scanner's globals,
// calls mnu_yylex until it answers 0 and formats each result through name_of and has_value.
// Scanner state and locale are process-wide: tokens resets the state before a scan, the tests that
// set a locale in this process put "C" back, and the GB18030 and debug cases run in a child. Two
// tests bypass tokens and call mnu_yylex on buffers they create and delete themselves.
std::string name_of(int code) {
  switch (code) {
    case MNU_STRING: return "STRING";
    case MNU_RAW_STRING: return "RAW";
    case MNU_UNQUOTED_ITEM: return "ITEM";
    case MNU_FUNCTION: return "FUNC";
    case MNU_SEL_TYPE: return "SEL";
    case MNU_BITMAP_FILE: return "BITMAP";
    case MNU_MNEMONIC: return "MNEM";
    case MNU_ROOT_MENU: return "ROOTMENU";
    case MNU_MENU: return "MENU";
    case MNU_SCOPE: return "SCOPE";
    case MNU_BG: return "BG";
    case MNU_EOL: return "EOL";
    default: return std::string(1, char(code));
  }
}

// Relies on the codes from MNU_STRING to MNU_MNEMONIC being those that carry text: tokens prints
// and frees mnu_yylval.text for each code in this range.
bool has_value(int code) { return code >= MNU_STRING && code <= MNU_MNEMONIC; }

// "CODE:value@line" per token, blank-separated, as the scanner hands them.
std::string tokens(const std::string &text, const char *path = "t.grp") {
  // The scanner takes a writable char pointer, so it gets a copy, which must live until the loop
  // is done.
  std::string keep = text;
  g_mnulex_buffer = &keep[0];
  g_mnulex_buffer_pos = 0;
  mnu_yylineno = 1;
  // A text may end inside an open #ifdef, as some cases do; without these two resets the next scan
  // would start nested or skipping.
  mnu_yy_ifdef_depth = 0;
  mnu_yy_skip_tokens = 0;
  mnu_yyin_name = path;
  gutl_lexer_init();
  std::ostringstream out;
  // The bound ends the loop if the scanner never answers 0, so a fault shows as a mismatch and not
  // as a hang.
  for (int n = 0; n < 10000; ++n) {
    int code = mnu_yylex();
    if (code == 0) break;
    if (n) out << ' ';
    out << name_of(code);
    if (has_value(code)) {
      out << ':' << mnu_yylval.text;
      // The token's text belongs to the caller, so it is freed once it has been copied into the
      // listing.
      gu_free(mnu_yylval.text);
    }
    // The line counter has already moved past the newline when MNU_EOL is returned: for "Menu" it
    // stands at 2, and 1 is taken off to print EOL@1.
    out << '@' << mnu_yylineno - (code == MNU_EOL ? 1 : 0);
  }
  // The globals still point into keep and at path, so they are cleared before keep is destroyed.
  g_mnulex_buffer = nullptr;
  mnu_yyin_name = nullptr;
  gutl_lexer_cleanup();
  return out.str();
}

struct LexCase {
  const char *text;
  const char *tokens;
};

class GutlMnuLex : public GutlTest {
 protected:
  velo_test::ImsgCapture capture;
};

TEST_F(GutlMnuLex, LinesCommentsAndContinuations) {
  const LexCase cases[] = {
      {"Menu", "MENU@1 EOL@1"},                      // no final newline
      {"a\n   \n\t\nb\n", "ITEM:a@1 EOL@1 ITEM:b@4 EOL@4"},
      {"# note\n! gone\nx\n", "EOL@1 ITEM:x@3 EOL@3"},
      {"a \\\nb\n", "ITEM:a@1 ITEM:b@2 EOL@2"},      // blank, backslash, newline: joined
      {"a\\\nb\n", "ITEM:a\\@1 EOL@1 ITEM:b@2 EOL@2"},
      {"x \\\n#ifdef A\ny\n#endif\nz\n", "ITEM:x@1 ITEM:z@5 EOL@5"},
      {"", ""},
  };
  for (const LexCase &c : cases) EXPECT_EQ(tokens(c.text), c.tokens) << c.text;
  EXPECT_EQ(capture.text(), "");
}

// A keyword counts only if no longer item starts at the same place: "Menus" is an item, while in
// "Menu{" the brace ends the word and leaves MENU.
TEST_F(GutlMnuLex, LongestMatchDecidesKeywordsAndItems) {
  const LexCase cases[] = {
      {"Menus RootMenu2 f.exec2 Scope", "ITEM:Menus@1 ITEM:RootMenu2@1 ITEM:f.exec2@1 SCOPE@1 EOL@1"},
      {"Menu{ RootMenu f.exec", "MENU@1 {@1 ROOTMENU@1 FUNC:f.exec@1 EOL@1"},
      {"_F _File & &x", "MNEM:_F@1 ITEM:_File@1 BG@1 ITEM:&x@1 EOL@1"},
      {"_\\ _,", "MNEM:_\\@1 ITEM:_@1 ,@1 EOL@1"},
      {"@a,b @%x\\ y @\\:", "BITMAP:@a,b@1 BITMAP:@%x\\@1 ITEM:y@1 ITEM:@\\:@1 EOL@1"},
      {"%FILE %D[1-2] %E[3+](a b)", "SEL:%FILE@1 SEL:%D[1-2]@1 SEL:%E[3+](a b)@1 EOL@1"},
      {"a\\,b \\, c\\ d %1 :*{},", "ITEM:a\\,b@1 ITEM:\\@1 ,@1 ITEM:c\\@1 ITEM:d@1 %@1 ITEM:1@1 :@1 *@1 "
                                  "{@1 }@1 ,@1 EOL@1"},
      {"caf\xC3\xA9{", "ITEM:caf\xC3\xA9@1 {@1 EOL@1"},
  };
  // The item with the two-byte character needs a UTF-8 locale; in "C" both its bytes would be
  // rejected.
  std::setlocale(LC_ALL, "C.UTF-8");
  for (const LexCase &c : cases) EXPECT_EQ(tokens(c.text), c.tokens) << c.text;
  // Incomplete bracket and parenthesis parts are not part of the selection type.
  EXPECT_EQ(tokens("%F(x %G[x]"), "SEL:%F@1 ITEM:(x@1 SEL:%G@1 ITEM:[x]@1 EOL@1");
  std::setlocale(LC_ALL, "C");
  EXPECT_EQ(capture.text(), "");
}

TEST_F(GutlMnuLex, StringReaders) {
  EXPECT_EQ(tokens("\"a \\\" b\" x\n"), "STRING:\"a \\\" b\"@1 ITEM:x@1 EOL@1");
  // A token that spans lines is listed with the line it ends on, here 2.
  EXPECT_EQ(tokens("\"two\nlines\"\n"), "STRING:\"two\nlines\"@2 EOL@2");
  EXPECT_EQ(tokens("%QUOTE%echo \"w\" %abc\n%QUOTE% z\n"),
            "RAW:echo \"w\" %abc\n@2 ITEM:z@2 EOL@2");
  EXPECT_EQ(capture.text(), "");
  const std::string unterminated =
      gutl_test::error(gutl_test::row(GUTL_MSG_UNTERMINATED_STRING, "t.grp"));
  // At the end of input a newline is supplied. The open string takes it in, so the value ends with
  // it, the line is 2 and no EOL follows.
  EXPECT_EQ(tokens("\"open"), "STRING:\"open\n@2");
  EXPECT_EQ(capture.text(), unterminated);
  capture.clear();
  // The file ends inside the end marker: only what was read is in the value.
  EXPECT_EQ(tokens("%QUOTE%ab%QUO"), "RAW:ab%QUO\n@2");
  EXPECT_EQ(capture.text(), unterminated);
}

// Skipped lines give neither tokens nor EOL but are counted, so what follows keeps its true line.
// In the nested case the inner #endif brings back the outer block's skipping, and "out" is not
// listed.
TEST_F(GutlMnuLex, ConditionalBlocks) {
  const LexCase cases[] = {
      {"#ifdef X\na\n#else\nb\n#endif\nc\n", "ITEM:b@4 EOL@4 ITEM:c@6 EOL@6"},
      {" #ifdef X\na\n", "EOL@1 ITEM:a@2 EOL@2"},             // indented: a comment
      {"#ifdef X junk\na\n", "EOL@1 ITEM:a@2 EOL@2"},         // more after the name
      {"#ifndef X\na\n#endif\n", "ITEM:a@2 EOL@2"},
      {"#ifdef X\na\n#elsewhere\nb\n#endif\n", "ITEM:b@4 EOL@4"},
      // A block's own condition alone decides: #ifndef inside a skipped block reads.
      {"#ifdef X\n#ifndef Y\nin\n#endif\nout\n#endif\n", "ITEM:in@3 EOL@3"},
      {"#ifdef X\n\"skipped\nstring\"\n#endif\nz\n", "ITEM:z@5 EOL@5"},
  };
  for (const LexCase &c : cases) EXPECT_EQ(tokens(c.text), c.tokens) << c.text;
  EXPECT_EQ(capture.text(), "");
}

TEST_F(GutlMnuLex, ConditionalErrorsNameTheLineAfterTheDirective) {
  EXPECT_EQ(tokens("a\n#else\n#endif\nb\n"), "ITEM:a@1 EOL@1 ITEM:b@4 EOL@4");
  EXPECT_EQ(capture.text(),
            gutl_test::error(gutl_test::row(GUTL_MSG_CONDITIONAL, "#else without matching #ifdef",
                                            "t.grp", 3)) +
                gutl_test::error(gutl_test::row(GUTL_MSG_CONDITIONAL,
                                                "#endif without matching #ifdef", "t.grp", 4)));
  capture.clear();
  std::string text;
  for (int i = 0; i < 16; ++i) text += "#ifdef X\n";
  text += "a\n";
  for (int i = 0; i < 16; ++i) text += "#endif\n";
  text += "b\n";
  tokens(text);
  EXPECT_EQ(capture.text(),
            gutl_test::error(gutl_test::row(GUTL_MSG_CONDITIONAL, "#ifdef nesting too deep",
                                            "t.grp", 17)) +
                gutl_test::error(gutl_test::row(GUTL_MSG_CONDITIONAL,
                                                "#endif without matching #ifdef", "t.grp", 34)));
}

TEST_F(GutlMnuLex, InvalidBytesAreReportedWithTheirOffset) {
  std::setlocale(LC_ALL, "C.UTF-8");
  // Past the first batch of 8,191 characters too.
  std::string text = "a\xFF b\n" + std::string(9000, 'x') + "\xFE\n";
  std::string expected = "ITEM:a@1 ITEM:b@1 EOL@1 ITEM:" + std::string(9000, 'x') + "@2 EOL@2";
  // A rejected byte is dropped and the item around it goes on. Offsets count bytes from 0: the
  // first line takes 5, the 9,000 x's fill 5 to 9004, so 0xFE is at 9005.
  EXPECT_EQ(tokens(text), expected);
  EXPECT_EQ(capture.text(),
            gutl_test::warning(gutl_test::row(GUTL_MSG_BAD_MULTIBYTE, 0xFF, 1, "t.grp")) +
                gutl_test::warning(gutl_test::row(GUTL_MSG_BAD_MULTIBYTE, 0xFE, 9005, "t.grp")));
  capture.clear();
  // A NUL ends the text.
  EXPECT_EQ(tokens(std::string("a\0b\n", 4)), "ITEM:a@1 EOL@1");
  std::setlocale(LC_ALL, "C");
  // In the "C" locale every byte of a UTF-8 character is rejected.
  EXPECT_EQ(tokens("\xC3\xA9"), "");
  EXPECT_EQ(gutl_test::count(capture.text(), "Invalid multibyte character"), 2u);
}

TEST_F(GutlMnuLex, Gb18030TrailBytesStayInTheirCharacter) {
  const std::string &locpath = gutl_test::gb18030_locpath();
  if (locpath.empty()) VELO_SKIP(locale) << velo_test::LocaleLacking("zh_CN.GB18030");
  // The child gets its own LOCPATH, and the locale it sets ends with it.
  auto r = velo_test::run_in_child(
      [] {
        // A separate exit code tells a locale that would not load from a wrong token listing.
        if (!std::setlocale(LC_ALL, "zh_CN.GB18030")) _exit(3);
        // 0x81 0x5C and 0x81 0x7B: trail bytes '\' and '{'.
        std::string got = tokens("a\x81\x5C\x81\x7B b\n");
        std::fputs(got.c_str(), stdout);
      },
      {{"LOCPATH", locpath.c_str()}});
  EXPECT_EQ(r.exit_code, 0) << r.err;
  // Scanned byte by byte, 0x7B would end the item and come out as a brace token; here both pairs
  // stay in one item.
  EXPECT_EQ(r.out, "ITEM:a\x81\x5C\x81\x7B@1 ITEM:b@1 EOL@1");
}

TEST_F(GutlMnuLex, BufferOperationsScanTheirOwnText) {
  mnu_yylineno = 1;
  MNU_YY_BUFFER_STATE b = mnu_yy_scan_string("Scope *");
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(mnu_yylex(), MNU_SCOPE);
  mnu_yy_flush_buffer(b);  // what was read ahead is gone: here all of it
  EXPECT_EQ(mnu_yylex(), 0);
  mnu_yy_switch_to_buffer(b);  // from its start again
  EXPECT_EQ(mnu_yylex(), MNU_SCOPE);
  EXPECT_EQ(mnu_yylex(), '*');
  EXPECT_EQ(mnu_yylex(), MNU_EOL);
  EXPECT_EQ(mnu_yylex(), 0);
  mnu_yy_delete_buffer(b);
  EXPECT_EQ(g_mnulex_buffer, nullptr);
  char own[] = "Menu\0";
  // The array holds six bytes, the literal's own NUL and the one the compiler adds. With a size of
  // 5 the last two bytes are 'u' and NUL, so the call is refused.
  EXPECT_EQ(mnu_yy_scan_buffer(own, 5), nullptr);  // needs two NULs at its end
  b = mnu_yy_scan_buffer(own, sizeof own);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(mnu_yylex(), MNU_MENU);
  mnu_yy_delete_buffer(b);
  gutl_lexer_cleanup();
}

// One file per scan: at the end of a text the scanner is told there is no
// further input, and it stays at its end.
TEST_F(GutlMnuLex, TheEndOfATextEndsTheScan) {
  EXPECT_EQ(mnu_yywrap(), 1);
  mnu_yylineno = 1;
  MNU_YY_BUFFER_STATE b = mnu_yy_scan_string("Menu");
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(mnu_yylex(), MNU_MENU);
  EXPECT_EQ(mnu_yylex(), MNU_EOL);
  EXPECT_EQ(mnu_yylex(), 0);
  EXPECT_EQ(mnu_yywrap(), 1);
  // A further call after the end must answer 0 again, not start the text over.
  EXPECT_EQ(mnu_yylex(), 0);
  mnu_yy_delete_buffer(b);
  gutl_lexer_cleanup();
}

class GutlMnuLexDebug : public GutlTest {};

TEST_F(GutlMnuLexDebug, TokensShownOnStandardError) {
  // The debug flag is a global, so it is set in a child, where it cannot reach other tests and
  // standard error can be read back.
  auto r = velo_test::run_in_child([] {
    mnu_lex_debug = 1;
    tokens("Menu x\n");
  });
  // The trace shows the matched text raw, so the newline token breaks its own line; the blank
  // between the words leaves no entry.
  EXPECT_EQ(r.err, "[Menu] --> TOKEN\n[x] --> TOKEN\n[\n] --> TOKEN\n");
}

}  // namespace
