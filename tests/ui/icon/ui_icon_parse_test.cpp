// Icon-definition files: token codes and longest match, what each construct
// registers, syntax-error messages with their line numbers and recovery, the
// parser's stack limit, and bytes or characters that must not end the
// process or pass for operators.
#include <gtest/gtest.h>

#include <clocale>
#include <string>
#include <vector>

#include "icon/ui_icon_internal.h"
#include "support/msgtable_rows.h"
#include "support/imsg_capture.h"
#include "support/skip.h"
#include "support/tempdir.h"

namespace {

// The tokens of text, as (code, text) pairs.
std::vector<std::pair<int, std::string>> Lex(const std::string &text) {
  UII_YY_BUFFER_STATE b = uii_yy_scan_bytes(text.data(), static_cast<int>(text.size()));
  std::vector<std::pair<int, std::string>> out;
  // The scanner returns 0 at the end of the text. uii_yytext is overwritten by the next call, so
  // the token's text is copied into the pair.
  for (int code; (code = uii_yylex()) != 0;) out.emplace_back(code, uii_yytext);
  uii_yy_delete_buffer(b);
  return out;
}

// "kind word, kind word" of a registered type, or "-" when it is not there.
std::string Attrs(const char *type) {
  const UiIconType *t = uiIconLookupType(type);
  // A type registered without attributes gives an empty string, so "-" is kept for one that is
  // absent.
  if (!t) return "-";
  std::string s;
  for (const UiIconAttr *a = t->attributes; a; a = a->next)
    s += (s.empty() ? "" : ", ") + std::to_string(a->kind) + " " + a->word;
  return s;
}

size_t Count(const std::string &text, const std::string &part) {
  size_t n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) n++;
  return n;
}

// The registry is shared by the whole process, so it is rebuilt before each test and cleared after
// it. Read sets path_, which SyntaxError then quotes, so an expected message can be built only
// after a Read.
class IconParse : public ::testing::Test {
 protected:
  void SetUp() override {
    uiIconResetForTests();
    ASSERT_EQ(uiIconCreateRegistry(), 0);
  }
  void TearDown() override { uiIconResetForTests(); }

  // Reads content as an icon file; returns what was printed.
  std::string Read(const std::string &content) {
    path_ = dir_.write("t.icon", content);
    velo_test::ImsgCapture capture;
    uiIconReadIconFile(path_.c_str());
    return capture.text();
  }
  std::string SyntaxError(int line) const {
    return "syntax error on line " + std::to_string(line) + " in icon file \"" + path_ + "\"\n";
  }

  velo_test::TempDir dir_;
  std::string path_;
};

TEST(IconScanner, TokenCodesAndLongestMatch) {
  uiIconResetForTests();
  ASSERT_EQ(uiIconCreateRegistry(), 0);
  struct Case {
    const char *text;
    std::vector<int> codes;
  } cases[] = {
      {"& && &&&", {258, 258, 258, 258}},
      {"| || ^ !", {259, 259, 260, 261}},
      {"-icon -selected -color -mask -overlay", {262, 263, 264, 265, 266}},
      {"%overlay %attribute", {267, 268}},
      {"-vob -private -derived -unix -co -ci", {269, 270, 271, 272, 273, 274}},
      {"Folder_2 file.32", {275, 276}},
      {"-icons -co2 -ICON a=b+c -", {276, 276, 276, 276, 276}},
      {"%overlayx %other", {267, 275, '%', 275}},
      {"a/b:;()", {275, '/', 275, ':', ';', '(', ')'}},
  };
  // Longest match splits "&&&" into "&&" and "&", both 258, and makes "-icons" one word, 276,
  // rather than -icon plus "s". "%overlayx" still splits into 267 and a word, as no longer rule
  // takes it. Letters, digits and underscores make 275; a word with a character such as ".", "-",
  // "+" or "=" is 276. Other characters come back as their own code.
  for (const Case &c : cases) {
    std::vector<int> codes;
    for (const auto &t : Lex(c.text)) codes.push_back(t.first);
    EXPECT_EQ(codes, c.codes) << c.text;
  }
  auto words = Lex("Tool-1 Tool_1");
  ASSERT_EQ(words.size(), 2u);
  EXPECT_EQ(words[0], std::make_pair(276, std::string("Tool-1")));
  EXPECT_EQ(words[1], std::make_pair(275, std::string("Tool_1")));
  uiIconResetForTests();
}

TEST_F(IconParse, ExampleFileRegistersTypeDefinitionsOnly) {
  std::string out = Read(
      "file : -icon file -selected file_a -color black ;\n"
      "directory: -icon fold;\n"
      "%attribute -vob & !(-co | -derived) : -icon co_a;\n"
      "%overlay frame -color red;\n"
      "# the rest is comment\n");
  EXPECT_EQ(out, "");
  EXPECT_EQ(Attrs("file"), "262 file, 263 file_a, 264 black");
  EXPECT_EQ(Attrs("directory"), "262 fold");
  EXPECT_EQ(Attrs("frame"), "-");
}

TEST_F(IconParse, EveryAttributeKindAndExpressionForm) {
  std::string out = Read(
      "t: -icon a -icon b -mask m.x -overlay o+1 -color c;\n"
      "%attribute (-vob | -private) ^ -unix & -ci || !-co && -derived : -icon x;\n"
      "%overlay big.1;\n");
  EXPECT_EQ(out, "");
  // Repeated -icon attributes are both kept, in file order. The numbers are the scanner's token
  // codes, reused as attribute kinds.
  EXPECT_EQ(Attrs("t"), "262 a, 262 b, 265 m.x, 266 o+1, 264 c");
}

// Each row: a file, the types it leaves (name and attributes) and the lines
// of its syntax errors.
struct ErrorCase {
  const char *name;
  const char *content;
  std::vector<std::pair<const char *, const char *>> types;
  std::vector<int> error_lines;
};

TEST_F(IconParse, SyntaxErrorsAreReportedAndParsingGoesOn) {
  const ErrorCase cases[] = {
      {"empty file", "", {}, {1}},
      {"comments and blanks only", "# one\n\n  \t\n", {}, {4}},
      {"bad middle definition",
       "x: -icon a; y: -icon ; z: -icon c;",
       {{"x", "262 a"}, {"y", "-"}, {"z", "262 c"}},
       {1}},
      {"lines counted through comments and blank lines",
       "t:\n# c\n-icon\n\n  a;\nu ;\nv: -icon w;\n",
       {{"t", "262 a"}, {"u", "-"}, {"v", "262 w"}},
       {6}},
      {"lexical word as type name", "Tool-1: -icon a;\nTool_1: -icon a;", {{"Tool_1", "262 a"}}, {1}},
      {"comment after blanks", "   # note\nt: -icon a;\ns: -icon b;", {{"t", "-"}, {"s", "262 b"}}, {1}},
      {"empty attribute list", "t: ;\n", {{"t", "-"}}, {1}},
      {"two negations", "%attribute !!-vob : -icon a;\nt: -icon a;", {{"t", "262 a"}}, {1}},
      {"comment without final newline", "t: -icon a;\n#c", {{"t", "262 a"}}, {2}},
      {"overlay without word", "%overlay ;\nt: -icon a;", {{"t", "262 a"}}, {1}},
  };
  for (const ErrorCase &c : cases) {
    SCOPED_TRACE(c.name);
    // Several rows define t and the first definition wins, so a registry kept from the row before
    // would hide this row's result.
    uiIconResetForTests();
    ASSERT_EQ(uiIconCreateRegistry(), 0);
    std::string out = Read(c.content);
    for (int line : c.error_lines) EXPECT_NE(out.find(SyntaxError(line)), std::string::npos) << out;
    // The count is checked as well as the lines, so a second message from one mistake fails the
    // test.
    EXPECT_EQ(Count(out, "syntax error"), c.error_lines.size()) << out;
    for (const auto &t : c.types) EXPECT_EQ(Attrs(t.first), t.second) << t.first;
  }
}

TEST_F(IconParse, FirstDefinitionOfATypeWinsSilently) {
  EXPECT_EQ(Read("t: -icon a; t: -icon b -color red;"), "");
  // The later definition is dropped whole; its -color is not merged into the first.
  EXPECT_EQ(Attrs("t"), "262 a");
}

TEST_F(IconParse, ParseResultsAndTheStackLimit) {
  // The return values are bison's: 0 for accepted, 1 for ended by an error, 2 for an exhausted
  // stack.
  auto parse = [](const std::string &text) {
    UII_YY_BUFFER_STATE b = uii_yy_scan_string(text.c_str());
    int rc = uii_yyparse();
    uii_yy_delete_buffer(b);
    return rc;
  };
  velo_test::ImsgCapture capture;
  EXPECT_EQ(parse("t: -icon a;"), 0);
  EXPECT_EQ(parse("t: -icon"), 1);  // ends inside an error
  // Deeper than the first stack of 200 states: the stack grows.
  std::string deep = "%attribute " + std::string(3000, '(') + "-vob" + std::string(3000, ')') +
                     " : -icon a;";
  EXPECT_EQ(parse(deep), 0);
  capture.clear();
  std::string too_deep = "%attribute " + std::string(10001, '(') + "-vob" +
                         std::string(10001, ')') + " : -icon a;";
  // An open parenthesis stays on the stack until it is closed, so 10001 of them pass the 10000
  // states that bison allows by default, while the 3000 above just make the stack grow.
  EXPECT_EQ(parse(too_deep), 2);
  EXPECT_NE(capture.text().find("memory exhausted on line"), std::string::npos) << capture.text();
}

// Undecodable bytes and characters above 255 are lone tokens no rule takes.
TEST_F(IconParse, ForeignBytesAndWideCharactersAreSyntaxErrors) {
  const char *old = std::setlocale(LC_CTYPE, nullptr);
  // Copied because a later setlocale may overwrite the string it returned.
  std::string saved = old ? old : "C";
  if (!std::setlocale(LC_CTYPE, "C.UTF-8")) VELO_SKIP(locale) << "C.UTF-8";
  std::string out = Read(
      "t: -icon a;\n"
      "u\xff: -icon b;\n"
      "# \xff\xfe a damaged comment is skipped\n"
      "w: -icon a \xc4\x82 b;\n"   // U+0102 would be AND if codes collided
      "v: -icon c;\n");
  EXPECT_EQ(Count(out, "syntax error"), 2u) << out;
  EXPECT_NE(out.find(SyntaxError(2)), std::string::npos);
  EXPECT_NE(out.find(SyntaxError(4)), std::string::npos);
  EXPECT_EQ(Attrs("t"), "262 a");
  EXPECT_EQ(Attrs("u"), "-");
  EXPECT_EQ(Attrs("w"), "-");
  EXPECT_EQ(Attrs("v"), "262 c");

  UII_YY_BUFFER_STATE b = uii_yy_scan_string("\xc4\x82");
  // The bytes c4 82 decode to U+0102, which is 258, the code of "&"; the scanner must give a
  // number above 276, the last code in the scanner test. uii_yyleng counts characters, one here,
  // while uii_yytext holds both bytes.
  EXPECT_GT(uii_yylex(), 276);
  EXPECT_EQ(uii_yyleng, 1);
  EXPECT_EQ(uii_yywtext[0], L'\x102');
  EXPECT_STREQ(uii_yytext, "\xc4\x82");
  uii_yy_delete_buffer(b);
  std::setlocale(LC_CTYPE, saved.c_str());
}

TEST_F(IconParse, NulByteDoesNotEndTheFileEarly) {
  const char raw[] = "t: -icon a;\0u: -icon b;\nv: -icon c;";
  // The length is passed because a plain C string would stop at the NUL; minus one drops the
  // literal's own terminator. v follows the NUL, so finding it shows that reading went on.
  std::string out = Read(std::string(raw, sizeof raw - 1));
  EXPECT_EQ(Count(out, "syntax error"), 1u) << out;
  EXPECT_EQ(Attrs("v"), "262 c");
}

TEST(IconMessages, TableHoldsItsRows) {
  EXPECT_STREQ(_uiIcon_ui_msg_table.component, "ui/uiIcon");
  EXPECT_EQ(_uiIcon_ui_msg_table.set, 111);
  // MSG is defined just for the include, so the entries of ui_icon_msg.def turn into rows to
  // compare with the table.
  const velo_test::MsgRow rows[] = {
#define MSG VELO_TEST_MSG_ROW
#include "ui_icon_msg.def"
#undef MSG
  };
  velo_test::ExpectRows(_uiIcon_ui_msg_table, rows);
}

}  // namespace
