// Character and text utilities. Every walk is linear in the text length.
#include "kt_text.h"

#include <cctype>
#include <cstring>

#include "kt_xexception.h"

namespace {

// The ctype functions accept only unsigned char values and EOF, and a plain char may be negative.
// Key also relies on this, so that bytes from 0x80 up sort after ASCII.
unsigned char Byte(char c) { return static_cast<unsigned char>(c); }

// Gives the text functions their rule for null: it reads as the empty text.
const char* OrEmpty(const char* text) { return text ? text : ""; }

// Comparison key of a character under a case flag.
unsigned char Key(char c, int caseFlag) { return Byte(caseFlag ? c : KT_Lowercase(c)); }

// A new text of n characters plus the terminator. Sizes are size_t, so a
// huge width fails in new[] rather than wrapping to a small allocation.
char* NewText(size_t n, const char* who) {
  // new[] throws when it fails, so the lines below have a valid pointer. The caller owns the
  // result and must release it with delete[].
  char* text = new char[n + 1];
  KT_XException outOfMemory("Storage_Error", who, KT_kOutOfMemory);
  // Only the terminator is set here; the n characters before it are uninitialised until the caller
  // fills them.
  text[n] = '\0';
  return text;
}

// Pass has the type int (*)(char), which makes the compiler pick the single-character overload.
// That's how KT_IsSpace for texts can name KT_IsSpace as its argument without calling itself.
template <int (*Pass)(char)>
int EveryChar(const char* text, const char* who) {
  KT_XException isNull("Is_Null", who, KT_kNull);
  for (const char* p = OrEmpty(text); *p; ++p)
    if (!Pass(*p)) return 0;
  // Reached when no character failed, which includes an empty or null text: both answer 1.
  return 1;
}

// Cuts a text of n characters down to exactly w. The caller must ensure w < n, as Justify does;
// otherwise the copies below could read beyond the text.
char* Elide(const char* text, size_t n, size_t w, KT_Elision elision, const char* marker,
            const char* who) {
  KT_XException isNull("Is_Null", who, KT_kNull);
  const char* m = OrEmpty(marker);
  const size_t mlen = std::strlen(m);
  char* out = NewText(w, who);
  // Must be tested first: the other branches compute w - mlen in size_t, which would wrap for a
  // marker longer than the field.
  if (mlen >= w) {  // only (part of) the marker fits
    std::memcpy(out, elision == KT_kElideLeft ? m + (mlen - w) : m, w);
  } else if (elision == KT_kElideLeft) {
    std::memcpy(out, m, mlen);
    // Keeps the end of the text. With "abcdefgh", w 5 and marker "..", the copy starts at 8 - (5 -
    // 2) = 5 and the result is "..fgh".
    std::memcpy(out + mlen, text + (n - (w - mlen)), w - mlen);
  } else {
    // Any elision value other than KT_kElideLeft ends up here and keeps the start: the same input
    // gives "abc..".
    std::memcpy(out, text, w - mlen);
    std::memcpy(out + (w - mlen), m, mlen);
  }
  return out;
}

// Where a text shorter than the field is placed. It plays no part once the text has to be cut.
enum class Fit { kLeft, kRight, kCenter };

// Shared body of the three justify functions. The result is a new text of exactly width
// characters: a plain copy when the length matches, an elided one when the text is too long, else
// a padded one.
char* Justify(const char* text, unsigned width, char pad, KT_Elision elision,
              const char* marker, Fit fit, const char* who) {
  KT_XException isNull("Is_Null", who, KT_kNull);
  text = OrEmpty(text);
  const size_t n = std::strlen(text);
  const size_t w = width;
  if (w == n) return KT_Copy(text);
  if (w < n) {
    KT_XException tooSmall("Lexical_Error", who, KT_kTooSmall);
    return Elide(text, n, w, elision, marker, "Elide");
  }
  char* out = NewText(w, who);
  const size_t surplus = w - n;
  // An odd surplus puts the extra pad character on the right when centering: "ab" in width 5 has
  // surplus 3, so 1 goes before and 2 after.
  const size_t before = fit == Fit::kLeft ? 0 : fit == Fit::kRight ? surplus : surplus / 2;
  std::memset(out, pad, before);
  std::memcpy(out + before, text, n);
  std::memset(out + before + n, pad, surplus - before);
  return out;
}

}  // namespace

int KT_IsAscii(char) { return 1; }
int KT_IsDigit(char c) { return c >= '0' && c <= '9'; }
// ctype functions may answer any nonzero value for yes; the comparison reduces it to 1. These
// tests follow the current C locale, unlike KT_IsDigit, which checks a fixed range.
int KT_IsSpace(char c) { return std::isspace(Byte(c)) != 0; }
int KT_IsPunctuation(char c) { return std::ispunct(Byte(c)) != 0; }
int KT_IsPrintable(char c) { return std::isprint(Byte(c)) != 0; }
int KT_IsUppercase(char c) { return std::isupper(Byte(c)) != 0; }
int KT_IsLowercase(char c) { return std::islower(Byte(c)) != 0; }
int KT_IsGraphic(char c) { return std::isgraph(Byte(c)) != 0; }
int KT_IsHexDigit(char c) { return std::isxdigit(Byte(c)) != 0; }
int KT_IsControl(char c) { return std::iscntrl(Byte(c)) != 0; }
int KT_IsAlphabetic(char c) { return std::isalpha(Byte(c)) != 0; }
int KT_IsAlphanumeric(char c) { return std::isalnum(Byte(c)) != 0; }

// Only A to Z are ever changed, so letters outside ASCII keep their case. Comparisons that ignore
// case fold through here and share that limit.
char KT_Lowercase(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(std::tolower(Byte(c))) : c;
}
char KT_Uppercase(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(std::toupper(Byte(c))) : c;
}
// A nonzero caseFlag makes case count. 'a' against 'B' compares 97 with 66 and is not less; with
// flag 0 'B' folds to 'b', 98, and 'a' is less.
int KT_IsLessThan(char a, char b, int caseFlag) { return Key(a, caseFlag) < Key(b, caseFlag); }
int KT_IsGreaterThan(char a, char b, int caseFlag) {
  return Key(a, caseFlag) > Key(b, caseFlag);
}
int KT_IsEqual(char a, char b, int caseFlag) { return Key(a, caseFlag) == Key(b, caseFlag); }

unsigned KT_Length(const char* text) {
  KT_XException isNull("Is_Null", "KT_Length", KT_kNull);
  return static_cast<unsigned>(std::strlen(OrEmpty(text)));
}

// A null text gives a new empty text, not null, so callers can always write to the result up to
// its length and must always release it.
char* KT_Copy(const char* text) {
  KT_XException isNull("Is_Null", "KT_Copy", KT_kNull);
  text = OrEmpty(text);
  const size_t n = std::strlen(text);
  char* out = NewText(n, "KT_Copy");
  std::memcpy(out, text, n);
  return out;
}

char* KT_Catenate(const char* a, const char* b) {
  KT_XException isNull("Is_Null", "KT_Catenate", KT_kNull);
  a = OrEmpty(a);
  b = OrEmpty(b);
  const size_t na = std::strlen(a), nb = std::strlen(b);
  char* out = NewText(na + nb, "KT_Catenate");
  std::memcpy(out, a, na);
  std::memcpy(out + na, b, nb);
  return out;
}

int KT_IsEqual(const char* a, const char* b, int caseFlag) {
  KT_XException isNull("Is_Null", "KT_IsEqual", KT_kNull);
  a = OrEmpty(a);
  b = OrEmpty(b);
  // Equal lengths are settled first, which lets the loop test only a for its end: b ends at the
  // same place.
  if (std::strlen(a) != std::strlen(b)) return 0;
  for (; *a; ++a, ++b)
    if (!KT_IsEqual(*a, *b, caseFlag)) return 0;
  return 1;
}

// The sign of the first difference under the flag, else of the lengths.
static int Compare(const char* a, const char* b, int caseFlag) {
  a = OrEmpty(a);
  b = OrEmpty(b);
  for (; *a && *b; ++a, ++b) {
    const unsigned char ka = Key(*a, caseFlag), kb = Key(*b, caseFlag);
    if (ka != kb) return ka < kb ? -1 : 1;
  }
  // Reached when one text ran out with no difference found. The longer one is greater, so "ab"
  // against "abc" gives -1, and two that end together give 0.
  return *a ? 1 : *b ? -1 : 0;
}

int KT_IsLessThan(const char* a, const char* b, int caseFlag) {
  KT_XException isNull("Is_Null", "KT_IsLessThan", KT_kNull);
  return Compare(a, b, caseFlag) < 0;
}

int KT_IsGreaterThan(const char* a, const char* b, int caseFlag) {
  KT_XException isNull("Is_Null", "KT_IsGreaterThan", KT_kNull);
  return Compare(a, b, caseFlag) > 0;
}

int KT_IsSpace(const char* t) { return EveryChar<KT_IsSpace>(t, "KT_IsSpace"); }
int KT_IsPunctuation(const char* t) { return EveryChar<KT_IsPunctuation>(t, "KT_IsPunctuation"); }
int KT_IsPrintable(const char* t) { return EveryChar<KT_IsPrintable>(t, "KT_IsPrintable"); }
int KT_IsUppercase(const char* t) { return EveryChar<KT_IsUppercase>(t, "KT_IsUppercase"); }
int KT_IsLowercase(const char* t) { return EveryChar<KT_IsLowercase>(t, "KT_IsLowercase"); }
int KT_IsGraphic(const char* t) { return EveryChar<KT_IsGraphic>(t, "KT_IsGraphic"); }
int KT_IsHexDigit(const char* t) { return EveryChar<KT_IsHexDigit>(t, "KT_IsHexDigit"); }
int KT_IsDigit(const char* t) { return EveryChar<KT_IsDigit>(t, "KT_IsDigit"); }
int KT_IsControl(const char* t) { return EveryChar<KT_IsControl>(t, "KT_IsControl"); }
int KT_IsAscii(const char* t) { return EveryChar<KT_IsAscii>(t, "KT_IsAscii"); }
int KT_IsAlphabetic(const char* t) { return EveryChar<KT_IsAlphabetic>(t, "KT_IsAlphabetic"); }
int KT_IsAlphanumeric(const char* t) {
  return EveryChar<KT_IsAlphanumeric>(t, "KT_IsAlphanumeric");
}

void KT_ApplyLowercase(char* text) {
  KT_XException isNull("Is_Null", "KT_ApplyLowercase", KT_kNull);
  // Changes the caller's buffer, which must be writable, so a string literal won't do. Null is
  // left alone.
  for (char* p = text; p && *p; ++p) *p = KT_Lowercase(*p);
}

void KT_ApplyUppercase(char* text) {
  KT_XException isNull("Is_Null", "KT_ApplyUppercase", KT_kNull);
  for (char* p = text; p && *p; ++p) *p = KT_Uppercase(*p);
}

// One pass; a replacement by '\0' shortens the text there, which is where
// a walk that re-read the length after every step would stop too.
void KT_ApplyReplace(char* text, char from, char to, int caseFlag) {
  KT_XException isNull("Is_Null", "KT_ApplyReplace", KT_kNull);
  for (char* p = text; p && *p; ++p) {
    // With flag 0 both cases of the letter match, and the replacement is stored exactly as given:
    // replacing 'a' by 'o' in "Anna" gives "onno".
    if (!KT_IsEqual(*p, from, caseFlag)) continue;
    *p = to;
    if (to == '\0') return;
  }
}

void KT_ApplyCapitalize(char* text) {
  KT_XException isNull("Is_Null", "KT_ApplyCapitalize", KT_kNull);
  // Touches the first character only: "hELLO" becomes "HELLO", and the rest isn't lowered.
  if (text && *text) *text = KT_Uppercase(*text);
}

void KT_ApplyUncapitalize(char* text) {
  KT_XException isNull("Is_Null", "KT_ApplyUncapitalize", KT_kNull);
  if (text && *text) *text = KT_Lowercase(*text);
}

// A copy of the text, changed in place.
template <void (*Apply)(char*)>
static char* CopyThen(const char* text) {
  // The copy turns null into an empty text, so Apply always receives a writable buffer. Its length
  // is fixed here, which means Apply may shorten the text but not lengthen it.
  char* out = KT_Copy(text);
  Apply(out);
  return out;
}

char* KT_Lowercase(const char* text) { return CopyThen<KT_ApplyLowercase>(text); }
char* KT_Uppercase(const char* text) { return CopyThen<KT_ApplyUppercase>(text); }
char* KT_Capitalize(const char* text) { return CopyThen<KT_ApplyCapitalize>(text); }
char* KT_Uncapitalize(const char* text) { return CopyThen<KT_ApplyUncapitalize>(text); }

char* KT_Replace(const char* text, char from, char to, int caseFlag) {
  char* out = KT_Copy(text);
  KT_ApplyReplace(out, from, to, caseFlag);
  return out;
}

unsigned KT_Count(const char* text, char c, int caseFlag) {
  KT_XException isNull("Is_Null", "KT_Count", KT_kNull);
  unsigned n = 0;
  // Adding the result works as a count because the character form of KT_IsEqual answers exactly 0
  // or 1.
  for (const char* p = OrEmpty(text); *p; ++p) n += KT_IsEqual(*p, c, caseFlag);
  return n;
}

unsigned KT_CountLeading(const char* text, char c, int caseFlag) {
  KT_XException isNull("Is_Null", "KT_CountLeading", KT_kNull);
  const char* p = OrEmpty(text);
  // The loop checks for the terminator before comparing; otherwise a search for '\0' would match
  // it and run past the end of the text.
  unsigned n = 0;
  while (p[n] && KT_IsEqual(p[n], c, caseFlag)) ++n;
  return n;
}

unsigned KT_CountTrailing(const char* text, char c, int caseFlag) {
  KT_XException isNull("Is_Null", "KT_CountTrailing", KT_kNull);
  const char* p = OrEmpty(text);
  // end is one past the last character still to be looked at. It stops at 0, so an empty text
  // gives 0 and a text made only of c gives its full length.
  size_t end = std::strlen(p);
  unsigned n = 0;
  while (end > 0 && KT_IsEqual(p[end - 1], c, caseFlag)) --end, ++n;
  return n;
}

char* KT_Strip(const char* text, char c, int caseFlag) {
  KT_XException isNull("Is_Null", "KT_Strip", KT_kNull);
  text = OrEmpty(text);
  const size_t n = std::strlen(text);
  // The first pass sizes the result. The copy loop below must use the same comparison and flag, or
  // it would write more or fewer characters than were allocated.
  const size_t count = KT_Count(text, c, caseFlag);
  if (count >= n) return KT_Copy("");
  char* out = NewText(n - count, "KT_Strip");
  char* q = out;
  for (const char* p = text; *p; ++p)
    if (!KT_IsEqual(*p, c, caseFlag)) *q++ = *p;
  return out;
}

// The text without its leading or trailing run of c.
static char* StripRun(const char* text, char c, int caseFlag, bool leading, const char* who) {
  KT_XException isNull("Is_Null", who, KT_kNull);
  text = OrEmpty(text);
  const size_t n = std::strlen(text);
  const size_t count =
      leading ? KT_CountLeading(text, c, caseFlag) : KT_CountTrailing(text, c, caseFlag);
  // The run covers the whole text, or the text was empty; either way the answer is a new empty
  // text.
  if (count >= n) return KT_Copy("");
  char* out = NewText(n - count, who);
  // Stripping 'x' from "xxabx" skips 2 characters for the leading run and copies 3, "abx"; for the
  // trailing run it copies the first 4, "xxab".
  std::memcpy(out, leading ? text + count : text, n - count);
  return out;
}

char* KT_StripLeading(const char* text, char c, int caseFlag) {
  return StripRun(text, c, caseFlag, true, "KT_StripLeading");
}

char* KT_StripTrailing(const char* text, char c, int caseFlag) {
  return StripRun(text, c, caseFlag, false, "KT_StripTrailing");
}

// Pads on the right: "ab" in width 5 with '.' gives "ab...". elision and marker matter only when
// the text is longer than width.
char* KT_LeftJustify(const char* text, unsigned width, char pad, KT_Elision elision,
                     const char* marker) {
  return Justify(text, width, pad, elision, marker, Fit::kLeft, "KT_LeftJustify");
}

char* KT_RightJustify(const char* text, unsigned width, char pad, KT_Elision elision,
                      const char* marker) {
  return Justify(text, width, pad, elision, marker, Fit::kRight, "KT_RightJustify");
}

// "ab" in width 5 with '.' gives ".ab..". For a text longer than width the result is the same as
// from the left and right forms, since only elision decides which end is cut.
char* KT_Center(const char* text, unsigned width, char pad, KT_Elision elision,
                const char* marker) {
  return Justify(text, width, pad, elision, marker, Fit::kCenter, "KT_Center");
}
