// Units of prompt_fit.cpp and locale_fonts.cpp that need no display: how a
// prompt is wrapped for display, and when a font gives way to a
// font set. Guards against prompts that run off the screen, multi-byte
// characters cut in half, wrapping that grows with the square of the text,
// and fonts that draw a UTF-8 text byte by byte.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <string_view>

#include "locale_fonts.h"
#include "prompt_fit.h"
#include "support/locale.h"

namespace {

using motif_prompt::FontCharset;
using motif_prompt::FontDrawsLocale;
using motif_prompt::FontSetBaseNames;
using motif_prompt::WrapToWidth;

// One pixel a character of the locale, so that widths are counts.
int Characters(std::string_view text) {
  int count = 0;
  mblen(nullptr, 0);
  for (size_t at = 0; at < text.size(); ++count) {
    int n = mblen(text.data() + at, text.size() - at);
    at += n > 0 ? static_cast<size_t>(n) : 1;
  }
  return count;
}

TEST(PromptFit, WrapsAtBlanksAndBreaksLongWords) {
  velo_test::ScopedLocale utf8("C.UTF-8");
  ASSERT_TRUE(utf8.ok());
  const struct {
    const char *text;
    int max;
    const char *shown;
  } cases[] = {
      {"short", 10, "short"},
      {"", 5, ""},
      {"aaa bbb ccc", 7, "aaa bbb\nccc"},
      {"aaa bbb ccc", 11, "aaa bbb ccc"},
      {"abcdefghij", 4, "abcd\nefgh\nij"},
      {"ab abcdefghij cd", 4, "ab\nabcd\nefgh\nij\ncd"},
      {"a b\nc d e f", 3, "a b\nc d\ne f"},  // the text's own newlines stay
      {"x\n\ny", 3, "x\n\ny"},
      {"a  b", 10, "a  b"},                  // blanks inside a line stay
      {"  indented", 20, "  indented"},
      {"ab", 0, "a\nb"},                     // never less than a character a line
      // Broken between characters, never inside one.
      {"\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9", 2,
       "\xc3\xa9\xc3\xa9\n\xc3\xa9\xc3\xa9\n\xc3\xa9"},
      {"caf\xc3\xa9 na\xc3\xafve", 5, "caf\xc3\xa9\nna\xc3\xafve"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(std::string(c.text) + " / " + std::to_string(c.max));
    EXPECT_EQ(WrapToWidth(c.text, c.max, Characters), c.shown);
  }
}

// A word as long as a command-line argument can be is measured a few
// times a line, not once for every character of it.
TEST(PromptFit, LongWordCostsAFewMeasuresALine) {
  const std::string word(100000, 'w');
  size_t measured = 0;
  auto width = [&](std::string_view text) {
    measured += text.size();
    return static_cast<int>(text.size());
  };
  std::string shown = WrapToWidth(word, 100, width);
  EXPECT_EQ(shown.size(), word.size() + word.size() / 100 - 1);
  EXPECT_EQ(shown.substr(0, 101), std::string(100, 'w') + "\n");
  EXPECT_LT(measured, 50 * word.size());
}

TEST(LocaleFonts, WhichFontsDrawWhichLocale) {
  const struct {
    const char *charset;
    const char *codeset;
    int mb_cur_max;
    bool draws;
  } cases[] = {
      {"iso8859-1", "ANSI_X3.4-1968", 1, true},   // the C locale: ASCII in any font
      {"", "ANSI_X3.4-1968", 1, true},
      {"iso8859-1", "ISO-8859-1", 1, true},       // a Latin-1 locale keeps Latin-1 fonts
      {"iso8859-15", "ISO-8859-15", 1, true},
      {"koi8-r", "KOI8-R", 1, true},
      {"iso8859-1", "ISO-8859-15", 1, false},
      {"iso8859-5", "ISO-8859-1", 1, false},
      {"iso8859-1", "UTF-8", 6, false},
      {"iso10646-1", "UTF-8", 6, false},          // drawn byte by byte, not as UTF-8
      {"", "UTF-8", 6, false},
      {"gb18030.2000-0", "GB18030", 4, false},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(std::string(c.charset) + " in " + c.codeset);
    EXPECT_EQ(FontDrawsLocale(c.charset, c.codeset, c.mb_cur_max), c.draws);
  }
}

TEST(LocaleFonts, CharsetsAndFontSetNames) {
  const std::string helvetica = "-Adobe-Helvetica-Medium-R-Normal--14-140-75-75-P-77-ISO8859-1";
  EXPECT_EQ(FontCharset(helvetica), "iso8859-1");
  EXPECT_EQ(FontCharset("fixed"), "");
  EXPECT_EQ(FontCharset("-misc-fixed-medium-r-normal--13"), "");
  const std::string family = "-Adobe-Helvetica-Medium-R-Normal--14-140-75-75-P";
  using motif_prompt::FamilyNames;
  EXPECT_EQ(FontSetBaseNames(helvetica, FamilyNames::kOwnWidth), family + "-77-*-*");
  EXPECT_EQ(FontSetBaseNames(helvetica, FamilyNames::kOwnThenAnyWidth),
            family + "-77-*-*," + family + "-*-*-*");
  EXPECT_EQ(FontSetBaseNames(helvetica, FamilyNames::kFontThenAnyWidth),
            helvetica + "," + family + "-*-*-*");
  EXPECT_EQ(FontSetBaseNames("fixed", FamilyNames::kOwnWidth), "fixed");
}

}  // namespace
