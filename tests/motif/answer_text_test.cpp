// What an answer field keeps of the text put into it (answer_text.cpp),
// by locale: guards against control characters, and bytes that form no
// character of a UTF-8 locale, reaching an answer however they arrive;
// and how the file dialog shows a name, which must stand for its bytes.
#include <fnmatch.h>
#include <gtest/gtest.h>

#include <string>

#include "answer_text.h"
#include "support/locale.h"
#include "support/skip.h"

namespace {

TEST(AnswerText, KeepsTheLocalesCharactersButControls) {
  const struct {
    const char *locale;
    bool multi_line;
    std::string put;
    std::string kept;
    size_t characters;
  } cases[] = {
      {"C", false, "plain text", "plain text", 10},
      {"C", false, "a\001b\033c\177d", "abcd", 4},
      {"C", false, "a\tb\nc\rd", "abcd", 4},
      {"C", true, "a\tb\nc\rd", "a\tb\ncd", 6},
      {"C", false, std::string("a\0b", 3), "ab", 2},
      {"C", false, "\001\033", "", 0},
      // Every byte is a character of a single-byte locale; C1 is control.
      {"C", false, "caf\xe9 \x85\x9f\xa0", "caf\xe9 \xa0", 6},
      {"C.UTF-8", false, "caf\xc3\xa9 \xe2\x82\xac", "caf\xc3\xa9 \xe2\x82\xac", 6},
      {"C.UTF-8", false, "x\xc2\x85y\xc2\x9b", "xy", 2},  // C1 controls
      {"C.UTF-8", true, "x\xc2\x85\ny", "x\ny", 3},
      // Bytes of no character go; what follows them is read anew.
      {"C.UTF-8", false, "a\xff\xfe" "b", "ab", 2},
      {"C.UTF-8", false, "\xc3" "a\xe2\x82", "a", 1},
      {"C.UTF-8", false, "\xff", "", 0},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(std::string(c.locale) + " " + c.put);
    velo_test::ScopedLocale locale(c.locale);
    ASSERT_TRUE(locale.ok());
    std::string text = c.put;
    size_t characters = 99;
    size_t length =
        motif_prompt::KeepAnswerCharacters(&text[0], text.size(), c.multi_line, &characters);
    EXPECT_EQ(text.substr(0, length), c.kept);
    EXPECT_EQ(characters, c.characters);
  }
}

// A file name as the file dialog shows it, in each locale, and the bytes
// that what it shows (or what is typed) stands for; a directory's the
// same, its pattern characters as written.
TEST(AnswerText, FileNamesShownReadablyStandForTheirBytes) {
  const struct {
    const char *locale;
    std::string name;
    std::string shown;
  } cases[] = {
      {"C", "plain name.txt", "plain name.txt"},
      {"C", "new\nline", "new\\012line"},
      {"C", "tab\there\033", "tab\\011here\\033"},
      {"C", "caf\xe9", "caf\xe9"},                // a character of the C locale
      {"C", "c1\x85", "c1\\205"},                // but not a C1 control
      {"C.UTF-8", "caf\xe9", "caf\\351"},        // no character of UTF-8
      {"C.UTF-8", "caf\xc3\xa9", "caf\xc3\xa9"},
      {"C.UTF-8", "x\xc2\x85y", "x\\302\\205y"},  // a C1 control, each byte
      {"C.UTF-8", "\xe2\x82", "\\342\\202"},  // a character cut short
      {"C", "back\\slash", "back\\\\slash"},
      {"C", "\\101", "\\\\101"},             // not an escape of its own
      {"C", "-", "-"},
      {"C", "", ""},
      {"C", "st*r?[ab]", "st*r?[ab]"},
      {"C.UTF-8", "Photos [2023]", "Photos [2023]"},
      {"C.UTF-8", "\\*\xe9", "\\\\*\\351"},
      // No file's, but shown as what it is and read back as it.
      {"C", std::string("nu\0l", 4), "nu\\000l"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(std::string(c.locale) + " " + c.shown);
    velo_test::ScopedLocale locale(c.locale);
    ASSERT_TRUE(locale.ok());
    EXPECT_EQ(motif_prompt::ShownFileName(c.name), c.shown);
    std::string chosen;
    EXPECT_TRUE(motif_prompt::ChosenFileName(c.shown, &chosen));
    EXPECT_EQ(chosen, c.name);
  }
  // Typed: escapes stand for their bytes however they came; a backslash
  // that starts none stands for no name (as typed, it would answer the
  // name that shows with it doubled).
  const struct {
    std::string typed;
    bool named;
    std::string chosen;
  } typed[] = {
      {"\\060\\\\", true, "0\\"},
      {"a\\000b", true, std::string("a\0b", 3)},
      {"a\\377", true, "a\xff"},
      {"a\\b", false, ""},
      {"a\\8", false, ""},
      {"a\\12", false, ""},
      {"a\\0", false, ""},
      {"a\\00b", false, ""},
      {"a\\400", false, ""},
      {"a\\", false, ""},
      {"\\\\\\", false, ""},  // an odd run of backslashes
  };
  for (const auto &t : typed) {
    std::string chosen;
    EXPECT_EQ(motif_prompt::ChosenFileName(t.typed, &chosen), t.named) << t.typed;
    if (t.named) {
      EXPECT_EQ(chosen, t.chosen) << t.typed;
    }
  }
}

// Every byte, alone and between characters, in each locale: shown, it is
// read back as the same bytes (NUL too, which the dialog then refuses).
TEST(AnswerText, EveryByteShownIsReadBack) {
  for (const char *name : {"C", "C.UTF-8"}) {
    velo_test::ScopedLocale locale(name);
    ASSERT_TRUE(locale.ok());
    for (int byte = 0; byte < 256; ++byte) {
      const char c = static_cast<char>(byte);
      for (const std::string &bytes :
           {std::string(1, c), "a" + std::string(1, c) + "0", "\\" + std::string(2, c) + "1"}) {
        std::string chosen;
        EXPECT_TRUE(motif_prompt::ChosenFileName(motif_prompt::ShownFileName(bytes), &chosen));
        EXPECT_EQ(chosen, bytes) << name << " byte " << byte;
      }
    }
  }
}

// GB18030, whose characters' second bytes include '\\' (0x81 0x5c is one
// character): a backslash inside a character starts no escape, in a name
// shown, typed or given as the filter's pattern. Read a byte at a time,
// "\x81\x5c" "012" answered the sibling "\x81" and a newline, and
// "\x81\x5c" "abc" answered nothing.
TEST(AnswerText, Gb18030TrailBackslashesStayInTheirCharacter) {
  velo_test::ScopedLocale locale("zh_CN.GB18030", "zh_CN", "GB18030");
  if (!locale.ok()) VELO_SKIP(locale) << velo_test::LocaleLacking("zh_CN.GB18030");
  const std::string trail = "\x81\x5c";  // one character
  const struct {
    std::string name, shown;
  } names[] = {
      {trail + "012", trail + "012"},
      {trail + "abc", trail + "abc"},
      {trail, trail},
      {trail + "\\", trail + "\\\\"},
      {trail + trail + "000", trail + trail + "000"},
      {trail + "\n", trail + "\\012"},
  };
  for (const auto &c : names) {
    EXPECT_EQ(motif_prompt::ShownFileName(c.name), c.shown);
    std::string chosen;
    EXPECT_TRUE(motif_prompt::ChosenFileName(c.shown, &chosen)) << c.shown;
    EXPECT_EQ(chosen, c.name);
  }
  std::string chosen;
  EXPECT_TRUE(motif_prompt::ChosenFileName(trail + "\\101", &chosen));
  EXPECT_EQ(chosen, trail + "A");
  EXPECT_FALSE(motif_prompt::ChosenFileName(trail + "\\", &chosen));  // a lone backslash after it
  // The filter: the character as it stands, an escape after it a byte.
  const struct {
    std::string typed, pattern, matched;
  } patterns[] = {
      {trail + "101*", trail + "101*", trail + "101.txt"},
      {trail + "\\052", trail + "\\*", trail + "*"},
  };
  for (const auto &p : patterns) {
    EXPECT_EQ(motif_prompt::FilterPattern(p.typed), p.pattern);
    EXPECT_EQ(fnmatch(p.pattern.c_str(), p.matched.c_str(), 0), 0) << p.typed;
  }
}

// The filter's pattern, typed with the escapes the lists show: each stands
// for its byte there too, and a name as the list shows it matches itself.
TEST(AnswerText, FilterPatternsTakeTheNamesEscapes) {
  const struct {
    std::string typed, pattern;
    std::string matched;  // a name it matches
  } cases[] = {
      {"new\\012*", "new\n*", "new\nline.txt"},
      {"*\\351.txt", "*\xe9.txt", "caf\xe9.txt"},
      {"\\052x", "\\*x", "*x"},         // a pattern character, as a byte
      {"a\\134b", "a\\\\b", "a\\b"},       // a backslash, as a byte
      {"back\\\\*", "back\\\\*", "back\\slash"},  // shown doubled
      {"\\*.c", "\\*.c", "*.c"},         // fnmatch's own escape
  };
  velo_test::ScopedLocale locale("C.UTF-8");
  ASSERT_TRUE(locale.ok());
  for (const auto &c : cases) {
    EXPECT_EQ(motif_prompt::FilterPattern(c.typed), c.pattern) << c.typed;
    EXPECT_EQ(fnmatch(motif_prompt::FilterPattern(c.typed).c_str(), c.matched.c_str(), 0), 0)
        << c.typed;
  }
  // An escaped NUL stays in the pattern, which the listing then matches
  // against nothing (cut at it, "a\\000*" would list "a" itself).
  EXPECT_EQ(motif_prompt::FilterPattern("a\\000*"), std::string("a\0*", 3));
}

}  // namespace
