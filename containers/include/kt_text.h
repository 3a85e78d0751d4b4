// Character and text utilities: classification, case mapping, comparison
// under a case flag, copying, counting, stripping and fitting a text to a
// width. Characters are handled as bytes 0..255. Functions that return a
// text return a new one from new[], which the caller frees with delete[];
// the Apply functions change the given text in place. A null text counts
// as the empty text.
#pragma once

#include "velokrand_export.h"

// Which end of a text gives way when it is shortened to a width.
enum KT_Elision : int {
  KT_kElideLeft = 0,  // cut the start, marker first
  KT_kElideRight = 1  // cut the end, marker last (any non-zero value)
};

// Characters. The case flag: non-zero compares bytes as they are, zero
// compares their KT_Lowercase mappings.
VELO_KRAND_EXPORT int KT_IsAscii(char c);  // true for all 256 bytes
VELO_KRAND_EXPORT int KT_IsDigit(char c);
VELO_KRAND_EXPORT int KT_IsSpace(char c);
VELO_KRAND_EXPORT int KT_IsPunctuation(char c);
VELO_KRAND_EXPORT int KT_IsPrintable(char c);
VELO_KRAND_EXPORT int KT_IsUppercase(char c);
VELO_KRAND_EXPORT int KT_IsLowercase(char c);
VELO_KRAND_EXPORT int KT_IsGraphic(char c);
VELO_KRAND_EXPORT int KT_IsHexDigit(char c);
VELO_KRAND_EXPORT int KT_IsControl(char c);
VELO_KRAND_EXPORT int KT_IsAlphabetic(char c);
VELO_KRAND_EXPORT int KT_IsAlphanumeric(char c);
VELO_KRAND_EXPORT char KT_Lowercase(char c);  // maps 'A'..'Z' only
VELO_KRAND_EXPORT char KT_Uppercase(char c);  // maps 'a'..'z' only
VELO_KRAND_EXPORT int KT_IsLessThan(char a, char b, int caseFlag);
VELO_KRAND_EXPORT int KT_IsGreaterThan(char a, char b, int caseFlag);
VELO_KRAND_EXPORT int KT_IsEqual(char a, char b, int caseFlag);

// Texts.
VELO_KRAND_EXPORT unsigned KT_Length(const char* text);
VELO_KRAND_EXPORT char* KT_Copy(const char* text);
VELO_KRAND_EXPORT char* KT_Catenate(const char* a, const char* b);
VELO_KRAND_EXPORT int KT_IsEqual(const char* a, const char* b, int caseFlag);
VELO_KRAND_EXPORT int KT_IsLessThan(const char* a, const char* b, int caseFlag);
VELO_KRAND_EXPORT int KT_IsGreaterThan(const char* a, const char* b, int caseFlag);

// True when every character passes; true for the empty text.
VELO_KRAND_EXPORT int KT_IsSpace(const char* text);
VELO_KRAND_EXPORT int KT_IsPunctuation(const char* text);
VELO_KRAND_EXPORT int KT_IsPrintable(const char* text);
VELO_KRAND_EXPORT int KT_IsUppercase(const char* text);
VELO_KRAND_EXPORT int KT_IsLowercase(const char* text);
VELO_KRAND_EXPORT int KT_IsGraphic(const char* text);
VELO_KRAND_EXPORT int KT_IsHexDigit(const char* text);
VELO_KRAND_EXPORT int KT_IsDigit(const char* text);
VELO_KRAND_EXPORT int KT_IsControl(const char* text);
VELO_KRAND_EXPORT int KT_IsAscii(const char* text);
VELO_KRAND_EXPORT int KT_IsAlphabetic(const char* text);
VELO_KRAND_EXPORT int KT_IsAlphanumeric(const char* text);

VELO_KRAND_EXPORT void KT_ApplyLowercase(char* text);
VELO_KRAND_EXPORT void KT_ApplyUppercase(char* text);
// Replaces every match of `from` by `to`; replacing by '\0' ends the text
// at the first match.
VELO_KRAND_EXPORT void KT_ApplyReplace(char* text, char from, char to, int caseFlag);
VELO_KRAND_EXPORT void KT_ApplyCapitalize(char* text);  // first character only
VELO_KRAND_EXPORT void KT_ApplyUncapitalize(char* text);  // first character only
VELO_KRAND_EXPORT char* KT_Lowercase(const char* text);
VELO_KRAND_EXPORT char* KT_Uppercase(const char* text);
VELO_KRAND_EXPORT char* KT_Capitalize(const char* text);
VELO_KRAND_EXPORT char* KT_Uncapitalize(const char* text);
VELO_KRAND_EXPORT char* KT_Replace(const char* text, char from, char to, int caseFlag);

VELO_KRAND_EXPORT unsigned KT_Count(const char* text, char c, int caseFlag);
VELO_KRAND_EXPORT unsigned KT_CountLeading(const char* text, char c, int caseFlag);
VELO_KRAND_EXPORT unsigned KT_CountTrailing(const char* text, char c, int caseFlag);
VELO_KRAND_EXPORT char* KT_Strip(const char* text, char c, int caseFlag);
VELO_KRAND_EXPORT char* KT_StripLeading(const char* text, char c, int caseFlag);
VELO_KRAND_EXPORT char* KT_StripTrailing(const char* text, char c, int caseFlag);

// A new text of exactly `width` characters: padded when the text is
// shorter, a copy when it fits, shortened with the marker when longer.
// When the marker is not shorter than the width, the result is the
// marker's first (KT_kElideRight) or last (KT_kElideLeft) width characters.
VELO_KRAND_EXPORT char* KT_LeftJustify(const char* text, unsigned width, char pad,
                                       KT_Elision elision, const char* marker);
VELO_KRAND_EXPORT char* KT_RightJustify(const char* text, unsigned width, char pad,
                                        KT_Elision elision, const char* marker);
VELO_KRAND_EXPORT char* KT_Center(const char* text, unsigned width, char pad, KT_Elision elision,
                                  const char* marker);
