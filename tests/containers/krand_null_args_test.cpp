// Every exported function of libvelokrand that takes a pointer (a text, an
// array, a block), given a null one: a null text counts as the empty text,
// a null array as an empty one, a null block as nothing to return; a
// broken contract still ends the process as its interface says, naming
// what it was not told. Never a signal of the null's making. The table is
// checked against what the shared library exports.
#include <gtest/gtest.h>

#include <csignal>
#include <memory>
#include <string>
#include <vector>

#include "kt_contract.h"
#include "kt_cpool.h"
#include "kt_number.h"
#include "kt_text.h"
#include "libvelokrand.h"
#include "support/null_table.h"

namespace {

using velo_test::NullExempt;
using velo_test::NullRow;

// Exports that no row has to call, each group with its reason. This list goes to the coverage
// check together with the rows, so a new export that takes a pointer needs either a row or an
// entry here. The signatures are spelled with their parameter types, as in the rows.
const std::vector<NullExempt> kNotCallable = {
    {{"KT_CPool::ReclaimList(KT_CPool::Chunk*&, KT_CPool::Chunk*)"}, "private member"},
    {{"libvelokrand_copyright_array", "libvelokrand_print_verid"}, "no pointer argument"},
};

// A new text as the library hands it out (delete[]), as a string.
std::string Taken(char* text) {
  // Ownership is taken before the string is built, so the array is freed with delete[] even if
  // that construction throws.
  std::unique_ptr<char[]> owned(text);
  // A std::string must not be built from a null pointer. The marker also keeps a null result apart
  // from an empty text, so a comparison with "" fails when the library returned null.
  return text ? std::string(text) : "<null>";
}

TEST(KrandNullArgs, EveryExportAnswersANullWithItsFailure) {
  // Each row holds the signatures it answers for, a description, and a body that makes the calls.
  // The signatures are plain strings that the compiler does not tie to the body, so change both
  // together.
  const std::vector<NullRow> rows = {
      {{"KT_IsAlphabetic(char const*)", "KT_IsAlphanumeric(char const*)", "KT_IsAscii(char const*)",
        "KT_IsControl(char const*)", "KT_IsDigit(char const*)", "KT_IsGraphic(char const*)",
        "KT_IsHexDigit(char const*)", "KT_IsLowercase(char const*)", "KT_IsPrintable(char const*)",
        "KT_IsPunctuation(char const*)", "KT_IsSpace(char const*)", "KT_IsUppercase(char const*)"},
       "text classes of a null text: true, as for the empty text",
       [] {
         // The element type fixes the signature, so an overloaded name resolves to its const char*
         // form.
         int (*const classes[])(const char*) = {
             KT_IsAlphabetic, KT_IsAlphanumeric, KT_IsAscii,    KT_IsControl,
             KT_IsDigit,      KT_IsGraphic,      KT_IsHexDigit, KT_IsLowercase,
             KT_IsPrintable,  KT_IsPunctuation,  KT_IsSpace,    KT_IsUppercase};
         for (int (*is)(const char*) : classes) EXPECT_EQ(is(nullptr), 1);
       }},
      {{"KT_Length(char const*)", "KT_Copy(char const*)", "KT_Catenate(char const*, char const*)",
        "KT_IsEqual(char const*, char const*, int)", "KT_IsLessThan(char const*, char const*, int)",
        "KT_IsGreaterThan(char const*, char const*, int)"},
       "lengths, copies and comparisons of null texts",
       [] {
         EXPECT_EQ(KT_Length(nullptr), 0u);
         // Expecting "" rather than "<null>" means that even a null source yields a newly
         // allocated text, which the caller must free.
         EXPECT_EQ(Taken(KT_Copy(nullptr)), "");
         // Each side is null in turn, then both, so a check on only one argument would not pass.
         EXPECT_EQ(Taken(KT_Catenate(nullptr, "b")), "b");
         EXPECT_EQ(Taken(KT_Catenate("a", nullptr)), "a");
         EXPECT_EQ(Taken(KT_Catenate(nullptr, nullptr)), "");
         EXPECT_EQ(KT_IsEqual(nullptr, "", 1), 1);
         EXPECT_EQ(KT_IsEqual("a", nullptr, 0), 0);
         // A null text orders like the empty one: "" comes before "a", so this gives 1 and the
         // swapped call below gives 0.
         EXPECT_EQ(KT_IsLessThan(nullptr, "a", 1), 1);
         EXPECT_EQ(KT_IsLessThan("a", nullptr, 1), 0);
         EXPECT_EQ(KT_IsGreaterThan("a", nullptr, 1), 1);
         // Two nulls are equal, so neither is greater.
         EXPECT_EQ(KT_IsGreaterThan(nullptr, nullptr, 1), 0);
       }},
      {{"KT_ApplyLowercase(char*)", "KT_ApplyUppercase(char*)",
        "KT_ApplyReplace(char*, char, char, int)", "KT_ApplyCapitalize(char*)",
        "KT_ApplyUncapitalize(char*)", "KT_Lowercase(char const*)", "KT_Uppercase(char const*)",
        "KT_Capitalize(char const*)", "KT_Uncapitalize(char const*)",
        "KT_Replace(char const*, char, char, int)"},
       "case and replacement of null texts, in place and into new ones",
       [] {
         // The in-place functions are given nothing to change, so returning at all is what these
         // five calls prove.
         KT_ApplyLowercase(nullptr);
         KT_ApplyUppercase(nullptr);
         KT_ApplyReplace(nullptr, 'a', 'b', 1);
         KT_ApplyCapitalize(nullptr);
         KT_ApplyUncapitalize(nullptr);
         EXPECT_EQ(Taken(KT_Lowercase(static_cast<const char*>(nullptr))), "");
         EXPECT_EQ(Taken(KT_Uppercase(static_cast<const char*>(nullptr))), "");
         EXPECT_EQ(Taken(KT_Capitalize(nullptr)), "");
         EXPECT_EQ(Taken(KT_Uncapitalize(nullptr)), "");
         EXPECT_EQ(Taken(KT_Replace(nullptr, 'a', 'b', 1)), "");
       }},
      {{"KT_Count(char const*, char, int)", "KT_CountLeading(char const*, char, int)",
        "KT_CountTrailing(char const*, char, int)", "KT_Strip(char const*, char, int)",
        "KT_StripLeading(char const*, char, int)", "KT_StripTrailing(char const*, char, int)"},
       "counting and stripping in null texts",
       [] {
         EXPECT_EQ(KT_Count(nullptr, 'a', 1), 0u);
         EXPECT_EQ(KT_CountLeading(nullptr, 'a', 1), 0u);
         EXPECT_EQ(KT_CountTrailing(nullptr, 'a', 1), 0u);
         EXPECT_EQ(Taken(KT_Strip(nullptr, 'a', 1)), "");
         EXPECT_EQ(Taken(KT_StripLeading(nullptr, 'a', 1)), "");
         EXPECT_EQ(Taken(KT_StripTrailing(nullptr, 'a', 1)), "");
       }},
      {{"KT_LeftJustify(char const*, unsigned int, char, KT_Elision, char const*)",
        "KT_RightJustify(char const*, unsigned int, char, KT_Elision, char const*)",
        "KT_Center(char const*, unsigned int, char, KT_Elision, char const*)"},
       "fitting a null text, and a long one without a marker",
       [] {
         // The null text has length 0, so a width of 3 is filled with three pad characters.
         EXPECT_EQ(Taken(KT_LeftJustify(nullptr, 3, '.', KT_kElideRight, nullptr)), "...");
         EXPECT_EQ(Taken(KT_RightJustify(nullptr, 0, '.', KT_kElideLeft, nullptr)), "");
         // Nothing is cut from an empty text, so the marker "~" does not appear and both places
         // are padding.
         EXPECT_EQ(Taken(KT_Center(nullptr, 2, '-', KT_kElideRight, "~")), "--");
         // A null marker takes no room: all 3 places go to the text. Eliding on the right keeps
         // the start, "abc"; eliding on the left keeps the end, "def".
         EXPECT_EQ(Taken(KT_LeftJustify("abcdef", 3, '.', KT_kElideRight, nullptr)), "abc");
         EXPECT_EQ(Taken(KT_RightJustify("abcdef", 3, '.', KT_kElideLeft, nullptr)), "def");
         EXPECT_EQ(Taken(KT_Center("abcdef", 2, '.', KT_kElideLeft, nullptr)), "ef");
       }},
      {{"KT_IntValue(char const*, unsigned int)", "KT_FloatValue(char const*, unsigned int)",
        "KT_Min(int const*, unsigned int)", "KT_Max(int const*, unsigned int)",
        "KT_Min(float const*, unsigned int)", "KT_Max(float const*, unsigned int)"},
       "numbers of a null text; extremes of a null array with a count",
       [] {
         EXPECT_EQ(KT_IntValue(nullptr, 10), 0);
         EXPECT_EQ(KT_FloatValue(nullptr, 10), 0.0f);
         // The cast is needed because a bare nullptr fits the int and the float overload equally
         // well. The count of 3 promises elements that are not there, so the pointer itself has to
         // be tested, not just the count.
         EXPECT_EQ(KT_Min(static_cast<const int*>(nullptr), 3), 0);
         EXPECT_EQ(KT_Max(static_cast<const int*>(nullptr), 3), 0);
         EXPECT_EQ(KT_Min(static_cast<const float*>(nullptr), 3), 0.0f);
         EXPECT_EQ(KT_Max(static_cast<const float*>(nullptr), 3), 0.0f);
       }},
      {{"KT_CPool::Deallocate(void*, unsigned int)"},
       "a null block returned to a pool: nothing to return",
       [] {
         KT_CPool pool(1024);
         // This allocation creates the list for 16-byte blocks. Without such a list Deallocate
         // does nothing for any pointer, and the null would test nothing.
         void* block = pool.Allocate(16);
         ASSERT_NE(block, nullptr);
         pool.Deallocate(nullptr, 16);
         pool.Deallocate(block, 16);
         // The last block freed is handed out first, so the real block comes back here. The next
         // call then needs a fresh block, and would go wrong if the null had been linked in below.
         EXPECT_EQ(pool.Allocate(16), block) << "the free list holds the block, not the null";
         EXPECT_NE(pool.Allocate(16), nullptr);
       }},
      {{"KT_ContractBroken(char const*, char const*, char const*, char const*, int)"},
       "a broken contract told nothing: it aborts, naming each part '?'",
       [] {
         // The call ends its process, so it runs in a child whose signal and error output are
         // examined here.
         velo_test::ChildResult child = velo_test::run_in_child(
             [] { KT_ContractBroken(nullptr, nullptr, nullptr, nullptr, 9); });
         EXPECT_EQ(child.signal, SIGABRT);
         // Each of the four null texts prints as '?', while the line number 9 is printed as
         // passed.
         EXPECT_EQ(child.err, "contract broken in ?: ? (?) at ?:9\n");
       }},
      {{"libvelokrand_sprintf_verid"},
       "libvelokrand_sprintf_verid(null): the length, nothing written",
       [] {
         char line[LIBVELO_VERID_BUFSIZE];
         // The call with a real buffer supplies the expected length, so the test does not depend
         // on the stamp's wording.
         EXPECT_EQ(libvelokrand_sprintf_verid(nullptr), libvelokrand_sprintf_verid(line));
       }},
  };
  // Coverage is checked first, then the bodies run.
  velo_test::expect_rows_cover_pointer_exports({VELO_LIBVELOKRAND_PATH}, rows, kNotCallable);
  velo_test::run_null_rows(rows);
}

}  // namespace
