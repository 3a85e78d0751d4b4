// Every exported function of libvelogcl that takes a pointer (a text, a
// buffer, a body), given a null one: each answers as its class fails or
// treats "none" (false, a status, the empty text, nothing written), never a
// signal. The table is checked against what the shared library exports.
#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "gcl_assert.h"
#include "gcl_ctrace.h"
#include "gcl_debug.h"
#include "gcl_indent.h"
#include "gcl_status.h"
#include "gcl_stg_area_rep.h"
#include "gcl_string.h"
#include "gcl_string_rep.h"
#include "libvelogcl.h"
#include "support/cerr_capture.h"
#include "support/null_table.h"

namespace {

using velo_test::NullExempt;
using velo_test::NullRow;

// Members no caller outside their class can reach, and procedures: the
// message layer's handlers are handed to it with the collector as their
// context, and form's formatter is one of the class's own.
const std::vector<NullExempt> kNotCallable = {
    {{"GCL_Ctrace::line(char const*)", "GCL_String::init(char const*, unsigned int)",
      "GCL_Indent::format_into(char*, GCL_String const&, GCL_String const&)",
      "GCL_ImsgCollector::info_handler(void*, char*)",
      "GCL_ImsgCollector::warning_handler(void*, char*)",
      "GCL_ImsgCollector::error_handler(void*, char*)",
      "GCL_DateTime::form(char const* (*)(long)) const"},
     "private members"},
    {{"libvelogcl_copyright_array", "libvelogcl_print_verid"}, "no pointer argument"},
};

// A body class that keeps the base's equality.
struct PlainBody : GCL_Body {
  // The qualified call runs the base's comparison directly. Without the qualifier it would
  // dispatch back to this override and recurse without end.
  bool operator==(const GCL_Body* other) const override { return GCL_Body::operator==(other); }
};

using velo_test::CerrCapture;

// Each row names the exported signatures it covers, describes the case, gives the calls to run
// and, where messages are expected, their exact text. A new export that takes a pointer needs a
// row here or an entry in kNotCallable.
TEST(GclNullArgs, EveryExportAnswersANullWithItsFailure) {
  const std::vector<NullRow> rows = {
      {{"GCL_Assert::gcl_assert(bool, char const*, int)",
        "GCL_Assert::gcl_check(bool, char const*, int)",
        "GCL_Assert::gcl_check(GCL_Status&, bool, char const*, int)",
        "GCL_Assert::gcl_not_yet_implemented(char const*, int)",
        "GCL_Assert::gcl_not_yet_implemented(GCL_Status&, char const*, int)"},
       "checks and assertions from a null file",
       [] {
         // Set before the calls because the failed gcl_assert at the end of this row has to return
         // for its result to be checked.
         setenv("GCL_ASSERT_CONTINUE", "1", 1);
         // The line numbers 1 to 5 differ so that each expected message can be matched to its
         // call. The null file is printed as a question mark.
         EXPECT_FALSE(GCL_Assert::gcl_check(false, nullptr, 1));
         GCL_Status st;
         EXPECT_FALSE(GCL_Assert::gcl_check(st, false, nullptr, 2));
         // The overload that takes a status reports the failure twice, in its return value and in
         // the status.
         EXPECT_EQ(st.value(), GCL_STATUS_FAILURE);
         GCL_Assert::gcl_not_yet_implemented(nullptr, 3);
         GCL_Assert::gcl_not_yet_implemented(st, nullptr, 4);
         EXPECT_FALSE(GCL_Assert::gcl_assert(false, nullptr, 5));
       },
       "velo: Internal error (gcl, ?:1): Unexpected error.\n"
       "velo: Internal error (gcl, ?:2): Unexpected error.\n"
       "velo: Internal error (gcl, ?:3): Not yet implemented.\n"
       "velo: Internal error (gcl, ?:4): Not yet implemented.\n"
       "velo: Internal error (gcl, ?:5): Assertion failure.\n"},
      {{"GCL_Ctrace::GCL_Ctrace(char const*, char const*, int, int)"},
       "a traced call without a class or function name: both lines whole",
       [] {
         // The text has the form number, dot, level, as the "3.4" case below shows, so 7 gets
         // level 2 and the trace at 7 with level 1 falls within it.
         GCL_Debug::m_debug_ptr->set_levels("7.2");
         // Capturing starts before the trace object exists, and the inner block destroys that
         // object before the text is read, so the lines from both its constructor and its
         // destructor are included.
         CerrCapture err;
         {
           GCL_Ctrace trace(nullptr, nullptr, 7, 1);
           std::ostringstream text;
           text << "inside";
           trace.output(text);
         }
         const std::string out = err.text();
         // Null names come out as empty text on either side of the double colon, so this line ends
         // right after it.
         EXPECT_NE(out.find("] ::\n"), std::string::npos) << out;
         EXPECT_NE(out.find("::, inside\n"), std::string::npos) << out;
         EXPECT_NE(out.find("<<["), std::string::npos) << out;
         // The depth must be back at 0 once the trace object is gone, or later traces would start
         // too deep.
         EXPECT_EQ(GCL_Debug::m_debug_ptr->depth(), 0);
       }},
      {{"GCL_Debug::GCL_Debug(char const*)", "GCL_Debug::set_levels(char const*)"},
       "debug levels from no text: none set, none changed",
       [] {
         // Removes the variable so that a setting in the caller's environment cannot supply a
         // level for 3 and spoil the check for 0.
         unsetenv("VELO_GCL_DEBUG");
         GCL_Debug debug(nullptr);
         EXPECT_EQ(debug.level(3), 0);
         debug.set_levels("3.4");
         // Null is not the same as clearing: the 4 set for 3 on the line before must survive.
         debug.set_levels(nullptr);
         EXPECT_EQ(debug.level(3), 4);
       }},
      {{"GCL_Indent::GCL_Indent(char const*)", "GCL_Indent::is_acceptable_format(char const*)"},
       "indentation without a text, and no format",
       [] {
         EXPECT_FALSE(GCL_Indent::is_acceptable_format(nullptr));
         // Compares with the level found on entry instead of assuming 0, since the level is shared
         // by the whole process.
         const int level = GCL_Indent::m_indent_level;
         CerrCapture err;
         { GCL_Indent indent(nullptr); }
         EXPECT_EQ(GCL_Indent::m_indent_level, level);
         EXPECT_EQ(err.text(), "");
       }},
      {{"GCL_Status::handle_imsg_out(void*, char*)"},
       "a message handed to no status, and no message",
       [] {
         // With copying switched on, a message that has no status to go to and a null message both
         // meet that setting too.
         setenv("GCL_STATUS_IMSG_COPY", "true", 1);
         // A writable array, because the handler takes a plain char pointer and a string literal
         // does not convert to one.
         char text[] = "lost\n";
         GCL_Status::handle_imsg_out(nullptr, text);
         GCL_Status st;
         GCL_Status::handle_imsg_out(&st, nullptr);
         EXPECT_EQ(st.error_message().length(), 0u);
       }},
      {{"GCL_String::GCL_String(char const*, unsigned int)",
        "GCL_String::GCL_String(unsigned char const*, unsigned int)",
        "GCL_String::append(char const*, unsigned int)",
        "GCL_String::do_replace(unsigned int, unsigned int, char const*, unsigned int)",
        "GCL_String::copy(char*, unsigned int, unsigned int) const"},
       "strings from, with and into a null text, with and without a count",
       [] {
         // The count of 5 must not be believed when the text is null, or five characters would be
         // read through a null pointer. The casts choose between the two constructors, which a
         // bare nullptr would leave ambiguous.
         EXPECT_EQ(GCL_String(static_cast<const char*>(nullptr), 5).length(), 0u);
         EXPECT_EQ(GCL_String(static_cast<const unsigned char*>(nullptr), 5).length(), 0u);
         EXPECT_EQ(GCL_String(static_cast<const unsigned char*>(nullptr)).length(), 0u);
         GCL_String s("abc");
         s.append(nullptr);
         s.append(nullptr, 4);
         EXPECT_STREQ(s.c_str(), "abc") << "nothing appended";
         // Removes one character at position 1, the b, and ignores the count of 3 that belongs to
         // the null text, so "abc" becomes "ac".
         s.do_replace(1, 1, nullptr, 3);
         EXPECT_STREQ(s.c_str(), "ac") << "the count replaced by nothing";
         EXPECT_EQ(s.copy(nullptr, 2, 0), 0u) << "nothing copied";
       }},
      {{"GCL_StringRep::GCL_StringRep(unsigned int, unsigned int, char const*)"},
       "a string body from no text",
       [] {
         GCL_String s;
         // The cast reaches the base class's assignment from a body pointer. The handle then holds
         // the new body, and the test does not delete it.
         static_cast<GCL_HandleBase&>(s) = new GCL_StringRep(0, 1, nullptr);
         EXPECT_EQ(s.length(), 0u);
         EXPECT_STREQ(s.c_str(), "");
       }},
      {{"GCL_HandleBase::operator=(GCL_Body*)", "GCL_Body::operator==(GCL_Body const*) const",
        "GCL_StringRep::operator==(GCL_Body const*) const",
        "GCL_StgAreaRep::operator==(GCL_Body const*) const"},
       "a handle given no body; bodies compared with none",
       [] {
         GCL_String s("x");
         // The typed null selects assignment from a body. Afterwards the handle has no body at
         // all, yet c_str still has to give a readable empty text.
         static_cast<GCL_HandleBase&>(s) = static_cast<GCL_Body*>(nullptr);
         EXPECT_EQ(s.body(), nullptr);
         EXPECT_STREQ(s.c_str(), "");
         PlainBody plain;
         EXPECT_FALSE(plain == nullptr);
         // For string bodies a null counts as the empty value, so the body holding "x" differs
         // from it while the shared null instance equals it. A storage area has no such rule here
         // and is unequal to null.
         GCL_StringRep text(1, 0, "x");
         EXPECT_FALSE(text == nullptr) << "'x' is not the empty value";
         EXPECT_TRUE(*GCL_StringRep::null_instance() == nullptr) << "'' is";
         GCL_StgAreaRep area(64);
         EXPECT_FALSE(area == nullptr);
       }},
      {{"libvelogcl_sprintf_verid"},
       "libvelogcl_sprintf_verid(null): the length, nothing written",
       [] {
         char line[LIBVELO_VERID_BUFSIZE];
         // The call with a real buffer supplies the expected length, so the check does not depend
         // on the wording of the identification text.
         EXPECT_EQ(libvelogcl_sprintf_verid(nullptr), libvelogcl_sprintf_verid(line));
       }},
  };
  // Coverage is compared first, then the rows are run. The signature strings have to match the
  // exported names character for character, including spaces and a trailing const.
  velo_test::expect_rows_cover_pointer_exports({VELO_LIBVELOGCL_PATH}, rows, kNotCallable);
  velo_test::run_null_rows(rows);
}

}  // namespace
