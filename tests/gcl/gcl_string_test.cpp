// Copy-on-write strings: the two empty forms, growth, hashes, every
// operation's edge cases, aliasing under ASan, sharing, streams, UTF-8
// stepping and positions out of range.
#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>

#include "gcl_string.h"
#include "support/imsg_capture.h"
#include "gcl_test_string.h"

namespace {

// Exercises GCL_String and its counted body in independent tests, comparing text mostly as
// std::string so that embedded NULs count. The checks look at the text a call returns or leaves,
// at the body left behind, seen through body() and its reference count, and at how awkward
// positions, counts and sources are handled. Edit and P turn in-place edits and positions into
// plain text, which lets one table hold many operations. The stream and UTF-8 tests also check
// where reading or searching stops.
const unsigned npos = GCL_String::npos;

// An empty string has either a null body or the shared null instance: empty text, a null pointer
// or a zero count gives the first, the default constructor the second. The double loop pairs them
// in both orders, so a comparison has to cope with a null body on either side.
TEST(GclString, EmptyFormsAreAlike) {
  GCL_String from_empty(""), from_null(static_cast<const char*>(nullptr)), zero_count("abc", 0);
  GCL_String deflt;
  EXPECT_EQ(nullptr, from_empty.body());
  EXPECT_EQ(nullptr, from_null.body());
  EXPECT_EQ(nullptr, zero_count.body());
  EXPECT_EQ(GCL_StringRep::null_instance(), deflt.body());
  const GCL_String* all[] = {&from_empty, &from_null, &zero_count, &deflt};
  for (const GCL_String* a : all) {
    EXPECT_EQ(0u, a->length());
    EXPECT_STREQ("", a->c_str());
    for (const GCL_String* b : all) {
      EXPECT_EQ(0, a->compare(*b));
      EXPECT_TRUE(*a == *b);
    }
  }
  EXPECT_FALSE(GCL_String() == GCL_String("x"));
  EXPECT_FALSE(GCL_String("x") == GCL_String(""));
}

// The expected capacities fit one rule: take the larger of n + 1 and min_capacity, then double it
// below 64, add half below 256 and a quarter from there on, rounding down, with 8 as the floor. So
// 62 gives 63 * 2 = 126, 63 gives 64 * 1.5 = 96, and 255 gives 256 * 1.25 = 320.
TEST(GclString, GrowthRule) {
  struct {
    unsigned n, min_capacity, capacity;
  } cases[] = {{0, 1, 8},     {5, 0, 12},     {31, 0, 64},    {62, 0, 126}, {63, 0, 96},
               {100, 0, 151}, {254, 0, 382}, {255, 0, 320}, {300, 0, 376}, {10, 20, 40}};
  for (const auto& c : cases) {
    EXPECT_EQ(c.capacity, GCL_StringRep::grown_capacity(c.n, c.min_capacity)) << c.n;
    GCL_StringRep rep(c.n, c.min_capacity, nullptr);
    EXPECT_EQ(c.capacity, rep.capacity());
    EXPECT_GT(rep.capacity(), rep.length());
  }
  EXPECT_EQ(8u, GCL_StringRep::null_instance()->capacity());
}

TEST(GclString, Hashes) {
  // The length seeds the hash: for "abc" it starts as 3, becomes 0x60 after the shift by five, and
  // is xored with the packed tail 0x0184C463.
  EXPECT_EQ(0x0184C403u, GCL_String("abc").hash());
  EXPECT_EQ(0x616263E4u, GCL_String("abcd").hash());
  EXPECT_EQ(0x2DD8BCE7u, GCL_String("abcdefg").hash());
  EXPECT_EQ(0u, GCL_String().hash());
  EXPECT_EQ(0u, GCL_String("").hash());
  EXPECT_EQ(GCL_String("ABC").hash_fold_case(), GCL_String("abc").hash_fold_case());
  EXPECT_EQ(GCL_String("Tag-Name.1").hash_fold_case(), GCL_String("tAG-nAME.1").hash_fold_case());
  EXPECT_NE(GCL_String("abd").hash_fold_case(), GCL_String("abc").hash_fold_case());
  EXPECT_NE(GCL_String("ABC").hash(), GCL_String("abc").hash());
  // Every length up to three pairs of words and a tail, against the rule
  // byte by byte.
  static const char raw[] = "/vobs/\xe9t\xffz\x80q/src/\x01\x7f\xfe\x00lib\x80\x81";
  const std::string text(raw, sizeof raw - 1);
  for (size_t n = 0; n <= text.size(); ++n) {
    uint32_t h = uint32_t(n), t = 0;
    for (size_t i = 0; i < n; ++i) {
      // Bytes of a full word are packed 8 bits apart, those of the tail 9 apart. The uint8_t cast
      // keeps bytes from 0x80 up from being sign-extended over the bits already packed.
      t = t << (i < n / 4 * 4 ? 8 : 9) | uint8_t(text[i]);
      // A word is folded in after its fourth byte or at the end of the text, then t restarts at
      // zero. Only the top bit of h comes back at the bottom, so this is not a full rotation by
      // five.
      if (i + 1 == n || (i + 1) % 4 == 0) h = ((h << 5) | (h >> 31)) ^ t, t = 0;
    }
    EXPECT_EQ(h, GCL_String(text.data(), unsigned(n)).hash()) << n;
  }
}

// Equality compares several bytes a step: a difference at any place, in
// any length around such a step, must show, NUL and high bytes included.
TEST(GclString, EqualityAtEveryPlace) {
  for (unsigned n = 1; n <= 20; ++n) {
    std::string text;
    for (unsigned i = 0; i < n; ++i) text += char(i % 5 == 3 ? 0x80 + i : 'a' + i);
    if (n > 4) text[2] = '\0';
    const GCL_String a(text.data(), n), same(text.data(), n);
    EXPECT_TRUE(a == same) << n;
    EXPECT_FALSE(a != same) << n;
    EXPECT_FALSE(a == GCL_String(text.data(), n - 1)) << n;
    for (unsigned at = 0; at < n; ++at) {
      std::string other = text;
      // Flipping one bit changes the byte whatever it was; the NUL at place 2 becomes '@'. A
      // comparison that stopped at that NUL would miss the later differences.
      other[at] = char(other[at] ^ 0x40);
      EXPECT_FALSE(a == GCL_String(other.data(), n)) << n << " at " << at;
      EXPECT_TRUE(a != GCL_String(other.data(), n)) << n << " at " << at;
    }
  }
}

// The work in run is deferred to the loop after the table, where a mismatch is reported under the
// row's name. expected is a std::string because some rows expect a NUL.
struct OpCase {
  const char* name;
  std::function<std::string()> run;
  std::string expected;
};

std::string P(unsigned pos) { return pos == npos ? "npos" : std::to_string(pos); }

// Returns the text f leaves in a fresh string. f must take the string by reference, or its edit
// would be lost with its own copy.
template <class F>
std::string Edit(const char* start, F f) {
  GCL_String s(start);
  f(s);
  return S(s);
}

// An empty needle is found where the search starts, a needle longer than the remaining text
// nowhere. Backward searches take the position as the last place a match may begin: "ab" in "abab"
// from 1 gives 0. A limit after a source string takes only its first bytes, so replace(0, 1,
// "XYZ", 2) on "abc" gives "XYbc".
TEST(GclString, OperationTable) {
  const GCL_String abc("abc"), abcdef("abcdef"), empty, spaces("   ");
  // In the line-end rows to_pc_mode adds a CR only where an LF lacks one, while from_pc_mode drops
  // lone CRs too: "\r\r\rx\r" leaves "x". is_pc_mode accepts CR and LF side by side in either
  // order, but not apart, as in "a\nb\r".
  const OpCase cases[] = {
      {"find empty needle from 3", [&] { return P(abcdef.find(GCL_String(""), 3)); }, "3"},
      {"find bodiless needle", [&] { return P(abcdef.find(GCL_String("", 0), 2)); }, "2"},
      {"find in empty", [&] { return P(empty.find(GCL_String("x"))); }, "npos"},
      {"find past end", [&] { return P(abcdef.find(GCL_String("a"), 6)); }, "npos"},
      {"find too long", [&] { return P(abcdef.find(GCL_String("efg"), 4)); }, "npos"},
      {"find", [&] { return P(abcdef.find(GCL_String("cd"), 1)); }, "2"},
      {"rfind overlapping", [&] { return P(GCL_String("aaaa").rfind(GCL_String("aa"))); }, "2"},
      {"rfind before start", [&] { return P(GCL_String("abab").rfind(GCL_String("ab"), 1)); }, "0"},
      {"rfind none", [&] { return P(abc.rfind(GCL_String("x"))); }, "npos"},
      {"rfind empty needle", [&] { return P(abc.rfind(GCL_String(""), 1)); }, "1"},
      {"rfind in empty", [&] { return P(empty.rfind(GCL_String("a"))); }, "npos"},
      {"find_first_of", [&] { return P(abcdef.find_first_of(GCL_String("fd"))); }, "3"},
      {"find_first_of past end", [&] { return P(abc.find_first_of(GCL_String("a"), 3)); }, "npos"},
      {"find_last_of", [&] { return P(GCL_String("a.b.c").find_last_of(GCL_String("."))); }, "3"},
      {"find_last_of from", [&] { return P(GCL_String("a.b.c").find_last_of(GCL_String("."), 2)); }, "1"},
      {"find_last_of empty", [&] { return P(empty.find_last_of(GCL_String("."))); }, "npos"},
      {"find_first_not_of all in set", [&] { return P(spaces.find_first_not_of(GCL_String(" "))); }, "npos"},
      {"find_first_not_of", [&] { return P(GCL_String("  x").find_first_not_of(GCL_String(" "))); }, "2"},
      {"find_first_not_of empty set", [&] { return P(abc.find_first_not_of(GCL_String(""), 1)); }, "1"},
      {"find_last_not_of", [&] { return P(GCL_String("ab  ").find_last_not_of(GCL_String(" "))); }, "1"},
      {"find_last_not_of none", [&] { return P(spaces.find_last_not_of(GCL_String(" "))); }, "npos"},
      {"substr(2)", [&] { return S(abc.substr(2)); }, "c"},
      {"substr(1, 1)", [&] { return S(abc.substr(1, 1)); }, "b"},
      {"substr(1, big)", [&] { return S(abc.substr(1, 100)); }, "bc"},
      {"get_at(len)", [&] { return std::string(1, abc.get_at(3)); }, std::string(1, '\0')},
      {"compare less", [&] { return std::to_string(GCL_String("ab").compare(abc) < 0); }, "1"},
      {"compare greater", [&] { return std::to_string(abc.compare(GCL_String("ab")) > 0); }, "1"},
      {"compare bytes", [&] { return std::to_string(GCL_String("b").compare(abc) > 0); }, "1"},
      {"is_pc_mode crlf", [&] { return std::to_string(GCL_String("a\r\n").is_pc_mode()); }, "1"},
      {"is_pc_mode lfcr", [&] { return std::to_string(GCL_String("a\n\r").is_pc_mode()); }, "1"},
      {"is_pc_mode lf", [&] { return std::to_string(GCL_String("a\nb\r").is_pc_mode()); }, "0"},
      {"to_pc_mode", [] { return Edit("a\nb\r\n", [](GCL_String& s) { s.to_pc_mode(); }); }, "a\r\nb\r\n"},
      {"from_pc_mode", [] { return Edit("a\r\nb\r\n", [](GCL_String& s) { s.from_pc_mode(); }); }, "a\nb\n"},
      {"from_pc_mode adjacent", [] { return Edit("\r\r\rx\r", [](GCL_String& s) { s.from_pc_mode(); }); }, "x"},
      {"to_pc_mode lone lfs", [] { return Edit("\n\n", [](GCL_String& s) { s.to_pc_mode(); }); }, "\r\n\r\n"},
      {"replace", [] { return Edit("abcdef", [](GCL_String& s) { s.replace(1, 2, GCL_String("XYZ")); }); }, "aXYZdef"},
      {"replace count past end", [] { return Edit("abc", [](GCL_String& s) { s.replace(1, npos, GCL_String("X")); }); }, "aX"},
      {"replace with first n", [] { return Edit("abc", [](GCL_String& s) { s.replace(0, 1, GCL_String("XYZ"), 2); }); }, "XYbc"},
      {"remove to end", [] { return Edit("abcdef", [](GCL_String& s) { s.remove(2); }); }, "ab"},
      {"remove middle", [] { return Edit("abcdef", [](GCL_String& s) { s.remove(1, 3); }); }, "aef"},
      {"insert", [] { return Edit("abc", [](GCL_String& s) { s.insert(1, GCL_String("XY")); }); }, "aXYbc"},
      {"insert at end", [] { return Edit("abc", [](GCL_String& s) { s.insert(3, GCL_String("XY"), 1); }); }, "abcX"},
      {"append chars", [] { return Edit("ab", [](GCL_String& s) { s.append('x', 3); }); }, "abxxx"},
      {"append char 0 times", [] { return Edit("ab", [](GCL_String& s) { s.append('x', 0); }); }, "ab"},
      {"append null", [] { return Edit("ab", [](GCL_String& s) { s.append(static_cast<const char*>(nullptr)); }); }, "ab"},
      {"append with count", [] { return Edit("ab", [](GCL_String& s) { s.append("xyz", 2); }); }, "abxy"},
      {"put_at replaces", [] { return Edit("abc", [](GCL_String& s) { s.put_at(1, 'X'); }); }, "aXc"},
      {"put_at appends", [] { return Edit("abc", [](GCL_String& s) { s.put_at(3, 'd'); }); }, "abcd"},
      {"assign first n", [] { return Edit("", [](GCL_String& s) { s.assign(GCL_String("hello"), 4); }); }, "hell"},
      {"assign chars", [] { return Edit("abc", [](GCL_String& s) { s.assign('z', 2); }); }, "zz"},
      {"remove_formatting", [] { return Edit("a\x01" "b\x04" "c", [](GCL_String& s) { s.remove_formatting(); }); }, "abc"},
      {"char constructor", [] { return S(GCL_String('q', 3)); }, "qqq"},
      {"prefix constructor", [] { return S(GCL_String(GCL_String("hello"), 2)); }, "he"},
      {"embedded nul", [] { return S(GCL_String("a\0b", 3)); }, std::string("a\0b", 3)},
  };
  // Many rows capture the strings above by reference, so they must run before this test returns.
  for (const OpCase& c : cases) EXPECT_EQ(c.expected, c.run()) << c.name;
}

TEST(GclString, SubstrAtEndAndGetRemove) {
  GCL_String abc("abc");
  EXPECT_EQ(GCL_StringRep::null_instance(), abc.substr(3).body());
  GCL_String out;
  GCL_String s("abcdef");
  s.get_remove(out, 1, 2);
  EXPECT_EQ("bc", S(out));
  EXPECT_EQ("adef", S(s));
  s.get_remove(out, 2);
  EXPECT_EQ("ef", S(out));
  EXPECT_EQ("ad", S(s));
}

TEST(GclString, CopyBytes) {
  GCL_String s("abcdef");
  char buf[8] = "zzzzzzz";
  // Here the count comes before the position: three bytes from place 2. No NUL is written after
  // them, so the old z's still follow "cde".
  EXPECT_EQ(3u, s.copy(buf, 3, 2));
  EXPECT_EQ("cdezzzz", std::string(buf));
  EXPECT_EQ(2u, s.copy(buf, 10, 4));
  EXPECT_EQ(0u, s.copy(buf, 10, 6));
}

// Text that shrinks to nothing leaves a null body, not the null instance. The last step starts
// from a string that already has no body, and assigning zero bytes must keep it so.
TEST(GclString, RemovingEverythingReleasesTheBody) {
  GCL_String s("abc");
  s.remove(0);
  EXPECT_EQ(nullptr, s.body());
  GCL_String t("abc");
  t.replace(0, 3, GCL_String(""));
  EXPECT_EQ(nullptr, t.body());
  t.assign(GCL_String("xyz"), 0);
  EXPECT_EQ(nullptr, t.body());
}

// Each writer works on a copy of its own text; ASan sees any stale read.
TEST(GclString, Aliasing) {
  GCL_String s("abcd");
  s.append(s);
  EXPECT_EQ("abcdabcd", S(s));
  s = GCL_String("abcd");
  s.append(s, 2);
  EXPECT_EQ("abcdab", S(s));
  s = GCL_String("abcd");
  s.insert(2, s);
  EXPECT_EQ("ababcdcd", S(s));
  s = GCL_String("abcdef");
  s.replace(0, 2, s.substr(2));
  EXPECT_EQ("cdefcdef", S(s));
  s = GCL_String("abcdef");
  s.assign(s);
  EXPECT_EQ("abcdef", S(s));
  s.assign(s, 3);
  EXPECT_EQ("abc", S(s));
  // A source inside the buffer that the in-place move would overwrite.
  GCL_String big("0123456789");
  // Without room beforehand, growth would move the text to a new buffer and the overlap would not
  // arise. Opening five bytes at 0 shifts the text over its own source at 5 to 9; copied only
  // after that, the source would read "01234" instead of "56789".
  big.reserve(64);
  big.do_replace(0, 0, big.c_str() + 5, 5);
  EXPECT_EQ("567890123456789", S(big));
  // Growth past the capacity while appending from the buffer itself.
  GCL_String grow("x");
  // Each round doubles the text, so twelve rounds turn 1 byte into 4096. The source pointer leads
  // into the buffer that growth replaces, so the old bytes must outlive the copy.
  for (int i = 0; i < 12; ++i) grow.append(grow.c_str(), grow.length());
  EXPECT_EQ(4096u, grow.length());
  EXPECT_EQ(std::string(4096, 'x'), S(grow));
}

TEST(GclString, WritingThroughOneHandleNeverChangesAnother) {
  using Writer = std::function<void(GCL_String&)>;
  const Writer writers[] = {
      [](GCL_String& s) { s.append("!"); },
      [](GCL_String& s) { s.put_at(0, 'X'); },
      [](GCL_String& s) { s.replace(1, 1, GCL_String("YY")); },
      [](GCL_String& s) { s.remove(0, 1); },
      [](GCL_String& s) { s.insert(0, GCL_String(">")); },
      [](GCL_String& s) { s.assign(GCL_String("zz")); },
      [](GCL_String& s) { s.to_pc_mode(); },
      [](GCL_String& s) { s.remove_formatting(); },
  };
  for (const Writer& write : writers) {
    GCL_String original("ab\ncd");
    GCL_String copy(original);
    // The test depends on this: only a body held by both handles could show a write through one of
    // them in the other.
    ASSERT_EQ(original.body(), copy.body());
    write(copy);
    EXPECT_EQ("ab\ncd", S(original));
    EXPECT_EQ(1, original.body()->reference_count());
  }
  // The null instance is shared by every default string and never changes.
  for (const Writer& write : writers) {
    GCL_String s;
    write(s);
    EXPECT_EQ(0u, GCL_String().length());
    EXPECT_EQ(0u, GCL_StringRep::null_instance()->length());
  }
}

TEST(GclString, OneHolderWritesInPlace) {
  GCL_String s("abc");
  s.reserve(100);
  // Taken after reserve, which may itself replace the body. The text never exceeds 8 characters,
  // well within the 100 reserved, so a sole holder has no need of a new body.
  const GCL_StringRep* body = s.body();
  s.append("defgh");
  s.remove(0, 2);
  s.put_at(0, 'C');
  EXPECT_EQ(body, s.body());
  EXPECT_EQ("Cdefgh", S(s));
}

// Reserving room gives a bodiless string a body while its length stays 0, but reserve(0) leaves it
// without one. On a shared body, even a request below the length must split the string off.
TEST(GclString, Reserve) {
  GCL_String none("");
  none.reserve(20);
  ASSERT_NE(nullptr, none.body());
  EXPECT_EQ(0u, none.length());
  EXPECT_GE(none.body()->capacity(), 20u);
  GCL_String s("abcdef");
  GCL_String shared(s);
  s.reserve(2);  // raised to the length: same text, own body
  EXPECT_NE(shared.body(), s.body());
  EXPECT_EQ("abcdef", S(s));
  GCL_String e("");
  e.reserve(0);
  EXPECT_EQ(nullptr, e.body());
}

// A last line ended by the end of input leaves the stream good, where std::getline would set
// eofbit. Only the next call, which finds nothing to read, empties s and sets fail, so a loop that
// tests the stream after each call still gets that last line.
TEST(GclString, GetlineReadsLinesAndALastLineWithoutDelimiter) {
  std::istringstream in("x\ny");
  GCL_String s("old");
  getline(in, s, '\n');
  EXPECT_EQ("x", S(s));
  EXPECT_TRUE(in.good());
  getline(in, s, '\n');
  EXPECT_EQ("y", S(s));
  EXPECT_TRUE(in.good());
  getline(in, s, '\n');
  EXPECT_EQ("", S(s));
  EXPECT_TRUE(in.fail());
  getline(in, s, '\n');  // a failed stream is not read
  EXPECT_EQ("", S(s));
}

TEST(GclString, GetlineAcrossPieceBoundaries) {
  for (size_t n : {31u, 32u, 33u, 64u, 100u}) {
    std::string line(n, 'k');
    std::istringstream in(line + ";" + line);
    GCL_String s;
    getline(in, s, ';');
    EXPECT_EQ(line, S(s));
    getline(in, s, ';');
    EXPECT_EQ(line, S(s));
  }
}

TEST(GclString, ExtractWords) {
  std::istringstream in("  alpha beta\n");
  GCL_String s;
  in >> s;
  EXPECT_EQ("alpha", S(s));
  EXPECT_EQ(' ', in.peek());  // the white space is put back
  in >> s;
  EXPECT_EQ("beta", S(s));
  EXPECT_TRUE(in.good());
  in >> s;
  EXPECT_EQ("", S(s));
  EXPECT_TRUE(in.fail());

  std::istringstream noskip(" gamma");
  noskip >> std::noskipws >> s;
  EXPECT_EQ("", S(s));
  std::istringstream last("delta");
  // Meeting the end of input after a word leaves the stream good; the extractor of std::string
  // would set eofbit.
  last >> s;
  EXPECT_EQ("delta", S(s));
  EXPECT_TRUE(last.good());
}

TEST(GclString, OutputWritesEveryByte) {
  std::ostringstream out;
  out << GCL_String("a\0b", 3) << GCL_String("", 0) << GCL_String();
  EXPECT_EQ(std::string("a\0b", 3), out.str());
}

TEST(GclString, Utf8Stepping) {
  // "é" is two bytes (at 0 and 3), "€" three (at 6).
  const GCL_String text("\xC3\xA9" "a\xC3\xA9" "b\xE2\x82\xAC");
  EXPECT_EQ(3u, text.rfind(GCL_String("\xC3\xA9")));
  EXPECT_EQ(3u, text.find_last_of(GCL_String("\xC3\xA9")));
  // The search goes back from 5, so the sign at 6 is out of reach although it is in the set, and
  // the b at 5 is found.
  EXPECT_EQ(5u, text.find_last_of(GCL_String("b\xE2\x82\xAC"), 5));
  EXPECT_EQ(6u, text.find_last_of(GCL_String("\xE2\x82\xAC")));
  EXPECT_EQ(2u, text.find_first_of(GCL_String("a")));
  // A set byte matches only whole characters in find_first_of.
  EXPECT_EQ(GCL_String::npos, text.find_first_of(GCL_String("\xA9")));
  EXPECT_EQ(2u, text.find_first_not_of(GCL_String("\xC3\xA9")));
  EXPECT_EQ(5u, text.find_first_not_of(GCL_String("\xC3\xA9" "a")));
  // Stepping back from the end must pass all three bytes of the last sign as one character to land
  // on the b at 5.
  EXPECT_EQ(5u, text.find_last_not_of(GCL_String("\xE2\x82\xAC")));
  // An invalid byte is one character.
  EXPECT_EQ(1u, GCL_String("\xFF" "x").find_first_not_of(GCL_String("\xFF")));
}

// Positions past the end are clamped to the end: nothing outside the buffer
// is read or written.
TEST(GclString, PositionsOutOfRangeClamp) {
  const GCL_String abc("abc");
  {
    velo_test::ImsgCapture log;
    // Past the length, get_at returns NUL and reports an error; at the length itself it returns
    // NUL silently. The log is cleared in between so that the second check sees only its own call.
    EXPECT_EQ('\0', abc.get_at(10));
    EXPECT_TRUE(log.contains("Internal error (gcl, ")) << log.text();
    EXPECT_TRUE(log.contains("Unexpected error.\n")) << log.text();
    log.clear();
    EXPECT_EQ('\0', abc.get_at(3));
    EXPECT_EQ("", log.text());
  }
  EXPECT_EQ(0u, abc.substr(10).length());
  char buf[4] = "zzz";
  EXPECT_EQ(0u, abc.copy(buf, 3, 99));
  // put_at appends at the length but does nothing further out, whereas insert and replace move
  // such a position back to the end and add their text there.
  EXPECT_EQ("abc", Edit("abc", [](GCL_String& s) { s.put_at(9, 'x'); }));
  EXPECT_EQ("abcX", Edit("abc", [](GCL_String& s) { s.insert(9, GCL_String("X")); }));
  EXPECT_EQ("abc", Edit("abc", [](GCL_String& s) { s.remove(9); }));
  EXPECT_EQ("abcX", Edit("abc", [](GCL_String& s) { s.replace(9, 1, GCL_String("X")); }));
  EXPECT_EQ("aXc", Edit("abc", [](GCL_String& s) { s.do_replace(1, 1, "X", 1); }));
  EXPECT_EQ("aX", Edit("abc", [](GCL_String& s) { s.do_replace(1, 50, "X", 1); }));
  EXPECT_EQ("abcxy", Edit("abc", [](GCL_String& s) { s.append(GCL_String("xy"), 50); }));
  EXPECT_EQ("xy", S(GCL_String(GCL_String("xy"), 50)));
  EXPECT_EQ("xy", Edit("", [](GCL_String& s) { s.assign(GCL_String("xy"), 50); }));
  GCL_String out("keep");
  GCL_String s("abc");
  s.get_remove(out, 7, 1);
  EXPECT_EQ("", S(out));
  EXPECT_EQ("abc", S(s));
}

}  // namespace
