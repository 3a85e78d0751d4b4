// Guards the character and text utilities: bytes above 127 handled as
// unsigned, comparison under the case flag, the stripping and fitting
// rules including markers wider than the width, and null texts read as
// empty. New texts are freed with delete[] (ASan checks the pairing).
#include "kt_text.h"

#include <gtest/gtest.h>

#include <cctype>
#include <clocale>
#include <string>

#include "kt_own_text.h"

// Drives overloaded single-character and whole-text functions through tables of literal inputs and
// expected results, looping over the rows so that a failure names its input. Predicates are
// compared with exact 0 or 1, not just with true or false. Functions that return a new text have
// their result passed straight to Own, which yields something comparable with a literal. The tests
// share no fixture and can run in any order; the C locale set by the first stays set for later
// ones in the same process.
TEST(KT_Text, CharacterClassesMatchTheCLibraryForAllBytes) {
  // The C library's classes depend on the locale. Under another one, bytes above 127 could count
  // as letters and the expected values would shift.
  ASSERT_NE(std::setlocale(LC_CTYPE, "C"), nullptr);
  const struct {
    // The pointer type picks the char overload; the same names also have a const char* overload.
    int (*kt)(char);
    int (*c)(int);
  } rows[] = {{KT_IsSpace, std::isspace},     {KT_IsPunctuation, std::ispunct},
              {KT_IsPrintable, std::isprint}, {KT_IsUppercase, std::isupper},
              {KT_IsLowercase, std::islower}, {KT_IsGraphic, std::isgraph},
              {KT_IsHexDigit, std::isxdigit}, {KT_IsControl, std::iscntrl},
              {KT_IsAlphabetic, std::isalpha}, {KT_IsAlphanumeric, std::isalnum}};
  for (int b = 0; b < 256; ++b) {
    const char c = static_cast<char>(b);
    // The C functions get the int b, since a negative char would be undefined for them. They may
    // return any nonzero value, so != 0 reduces it to the 0 or 1 the KT function must return.
    for (auto r : rows) EXPECT_EQ(r.kt(c), r.c(b) != 0) << b;
    EXPECT_EQ(KT_IsAscii(c), 1) << b;  // byte 200 included
    EXPECT_EQ(KT_IsDigit(c), b >= '0' && b <= '9') << b;
    EXPECT_EQ(KT_Lowercase(c), b >= 'A' && b <= 'Z' ? static_cast<char>(b + 32) : c) << b;
    EXPECT_EQ(KT_Uppercase(c), b >= 'a' && b <= 'z' ? static_cast<char>(b - 32) : c) << b;
  }
  EXPECT_EQ(KT_Lowercase('Q'), 'q');
  // '@' (64) and '[' (91) sit just outside 'A' (65) to 'Z' (90), so an off-by-one range check
  // would change them.
  EXPECT_EQ(KT_Lowercase('@'), '@');
  EXPECT_EQ(KT_Lowercase('['), '[');
}

TEST(KT_Text, CharacterComparisonUnderTheCaseFlag) {
  EXPECT_EQ(KT_IsEqual('a', 'A', 0), 1);
  EXPECT_EQ(KT_IsEqual('a', 'A', 1), 0);
  EXPECT_EQ(KT_IsLessThan('a', 'B', 0), 1);
  // Flag 1 compares the raw bytes, 97 for 'a' against 66 for 'B'; flag 0 above compares them as
  // the same case, so the order flips.
  EXPECT_EQ(KT_IsGreaterThan('a', 'B', 1), 1);
  // Bytes order as unsigned: 200 is above 'z'.
  EXPECT_EQ(KT_IsGreaterThan(static_cast<char>(200), 'z', 1), 1);
  EXPECT_EQ(KT_IsLessThan('z', static_cast<char>(200), 0), 1);
}

TEST(KT_Text, TextComparison) {
  const struct {
    const char *a, *b;
    // Exactly one of the three results is 1 in each row. A text that is a prefix of the other is
    // the lesser, as "ab" is of "abc".
    int flag, less, greater, equal;
  } rows[] = {
      {"a", "B", 0, 1, 0, 0},      {"a", "B", 1, 0, 1, 0},     {"abc", "abd", 1, 1, 0, 0},
      {"ab", "abc", 1, 1, 0, 0},   {"abc", "ab", 1, 0, 1, 0},  {"abc", "abc", 1, 0, 0, 1},
      {"ABC", "abc", 0, 0, 0, 1},  {"ABC", "abc", 1, 1, 0, 0}, {"", "", 1, 0, 0, 1},
      {"\xc8", "z", 1, 0, 1, 0},   {nullptr, "", 1, 0, 0, 1},  {nullptr, "a", 0, 1, 0, 0},
  };
  for (auto r : rows) {
    // Only a is guarded, because no row has a null b; building a std::string from null is
    // undefined.
    const std::string what = std::string(r.a ? r.a : "<null>") + " vs " + r.b;
    EXPECT_EQ(KT_IsLessThan(r.a, r.b, r.flag), r.less) << what;
    EXPECT_EQ(KT_IsGreaterThan(r.a, r.b, r.flag), r.greater) << what;
    EXPECT_EQ(KT_IsEqual(r.a, r.b, r.flag), r.equal) << what;
  }
}

TEST(KT_Text, EveryClassOfTheEmptyTextIsTrue) {
  int (*const classes[])(const char*) = {
      KT_IsSpace,   KT_IsPunctuation, KT_IsPrintable, KT_IsUppercase,  KT_IsLowercase,
      KT_IsGraphic, KT_IsHexDigit,    KT_IsDigit,     KT_IsControl,    KT_IsAscii,
      KT_IsAlphabetic, KT_IsAlphanumeric};
  for (auto cls : classes) {
    EXPECT_EQ(cls(""), 1);
    EXPECT_EQ(cls(nullptr), 1);
  }
  EXPECT_EQ(KT_IsDigit("0123"), 1);
  // One character outside the class, here 'a', makes the whole text fail.
  EXPECT_EQ(KT_IsDigit("01a3"), 0);
  EXPECT_EQ(KT_IsHexDigit("fF09"), 1);
  EXPECT_EQ(KT_IsAscii("\xc8\xff"), 1);
}

TEST(KT_Text, CopiesAndCaseChanges) {
  EXPECT_EQ(KT_Length("hello"), 5u);
  EXPECT_EQ(KT_Length(nullptr), 0u);
  EXPECT_EQ(Own(KT_Copy(nullptr)), "");
  EXPECT_EQ(Own(KT_Copy("x y")), "x y");
  EXPECT_EQ(Own(KT_Catenate("ab", "cd")), "abcd");
  EXPECT_EQ(Own(KT_Catenate(nullptr, "cd")), "cd");
  EXPECT_EQ(Own(KT_Lowercase("MiXeD 1@[")), "mixed 1@[");
  EXPECT_EQ(Own(KT_Uppercase("MiXeD 1`{")), "MIXED 1`{");
  // Only the first character changes; the 'w' after the space stays lower case.
  EXPECT_EQ(Own(KT_Capitalize("hello world")), "Hello world");
  EXPECT_EQ(Own(KT_Uncapitalize("HELLO")), "hELLO");
  EXPECT_EQ(Own(KT_Capitalize("")), "");
  // A writable array, because the change is made in place. It holds just the terminator, so there
  // is no first letter to change.
  char empty[1] = "";
  KT_ApplyCapitalize(empty);
  KT_ApplyCapitalize(nullptr);
  EXPECT_EQ(empty[0], '\0');
}

TEST(KT_Text, Replace) {
  const struct {
    const char* text;
    char from, to;
    int flag;
    const char* result;
  } rows[] = {
      {"a.b.c", '.', '\0', 1, "a"},       // a zero ends the text at the first match
      {"a.b.c", '.', '/', 1, "a/b/c"},
      {"AaBa", 'a', 'x', 0, "xxBx"},      // the flag decides what matches
      {"AaBa", 'a', 'x', 1, "AxBx"},
      {"", 'a', 'b', 1, ""},
      {"aaa", 'a', 'A', 0, "AAA"},
  };
  for (auto r : rows) EXPECT_EQ(Own(KT_Replace(r.text, r.from, r.to, r.flag)), r.result) << r.text;
}

TEST(KT_Text, CountAndStrip) {
  EXPECT_EQ(KT_Count("a/b//c/", '/', 1), 4u);
  EXPECT_EQ(KT_Count("aAa", 'a', 0), 3u);
  EXPECT_EQ(KT_CountLeading("//a/", '/', 1), 2u);
  EXPECT_EQ(KT_CountTrailing("a/b///", '/', 1), 3u);
  // The whole text matches, so the count from the end has to stop at the start of the text.
  EXPECT_EQ(KT_CountTrailing("///", '/', 1), 3u);
  EXPECT_EQ(Own(KT_StripTrailing("dir/sub///", '/', 1)), "dir/sub");
  EXPECT_EQ(Own(KT_StripLeading("////", '/', 1)), "");
  EXPECT_EQ(Own(KT_StripLeading("//a/b", '/', 1)), "a/b");
  // Strip removes matches everywhere, inner ones included, unlike the leading and trailing forms.
  EXPECT_EQ(Own(KT_Strip("/a//b/c/", '/', 1)), "abc");
  EXPECT_EQ(Own(KT_Strip("xXyx", 'x', 0)), "y");
  EXPECT_EQ(Own(KT_Strip("", 'x', 0)), "");
  EXPECT_EQ(Own(KT_Strip(nullptr, 'x', 0)), "");
}

TEST(KT_Text, FittingToAWidth) {
  using Fn = char* (*)(const char*, unsigned, char, KT_Elision, const char*);
  // When padding is uneven, Center puts the extra character on the right: "ab" to 5 leaves 3,
  // split 1 and 2. When the text is too long, the marker counts towards the width: "abcdef" to 4
  // with ".." keeps 2 characters, the last two for left elision and the first two for right. An
  // elision value outside the enumerators acts as right. A cut marker keeps its end for left and
  // its start for right.
  const struct {
    Fn fn;
    const char* text;
    unsigned width;
    KT_Elision elision;
    const char* marker;
    const char* result;
  } rows[] = {
      {KT_Center, "ab", 5, KT_kElideRight, nullptr, "*ab**"},
      {KT_Center, "ab", 6, KT_kElideRight, nullptr, "**ab**"},
      {KT_RightJustify, "ab", 4, KT_kElideRight, nullptr, "**ab"},
      {KT_LeftJustify, "ab", 4, KT_kElideRight, nullptr, "ab**"},
      {KT_LeftJustify, "ab", 2, KT_kElideRight, nullptr, "ab"},
      {KT_LeftJustify, "", 0, KT_kElideRight, nullptr, ""},
      {KT_RightJustify, nullptr, 2, KT_kElideRight, nullptr, "**"},
      {KT_LeftJustify, "abcdef", 4, KT_kElideLeft, "..", "..ef"},
      {KT_Center, "abcdef", 4, KT_kElideRight, "..", "ab.."},
      {KT_RightJustify, "abcdef", 4, static_cast<KT_Elision>(7), "..", "ab.."},
      // A marker as wide as the width, or wider, is cut to the width.
      {KT_LeftJustify, "abcdef", 2, KT_kElideRight, "..", ".."},
      {KT_LeftJustify, "abcdef", 3, KT_kElideRight, "<-->", "<--"},
      {KT_LeftJustify, "abcdef", 3, KT_kElideLeft, "<-->", "-->"},
      {KT_LeftJustify, "abcdef", 0, KT_kElideLeft, "<-->", ""},
      {KT_LeftJustify, "abcdef", 3, KT_kElideLeft, nullptr, "def"},
  };
  for (auto r : rows) {
    // The '*' filler makes padding visible in the result.
    EXPECT_EQ(Own(r.fn(r.text, r.width, '*', r.elision, r.marker)), r.result)
        << (r.text ? r.text : "<null>") << " to " << r.width;
  }
}
