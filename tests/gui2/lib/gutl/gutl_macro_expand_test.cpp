// Macro expansion: escapes, call syntax and its messages, nesting and its
// limit, the %SELECTION chain (quoted words stay whole), the command kinds,
// routine failures that leave the caller's result alone, and an unwinding
// routine that leaks nothing on its way out.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "gutl.h"
#include "gutl_msg_table.h"
#include "gutl_test_hooks.h"
#include "gutl_test_support.h"
#include "pfm.h"
#include "support/child_process.h"
#include "support/imsg_capture.h"

namespace {

// Only recorded_echo appends here, and SetUp empties the list, so a test sees just its own calls
// in the order they ran.
std::vector<std::string> calls;  // "name(bracket)[arguments]" per routine call

int recorded_echo(const char *name, void *, int bracket, const char *, const char *args,
                  char **result) {
  // bracket tells whether brackets were written, not what they held: it is 0 for %ECHO(a) and 1
  // for both %ECHO[](a) and %ECHO[3](a).
  calls.push_back(std::string(name) + "(" + std::to_string(bracket) + ")[" + args + "]");
  *result = gu_strdup(args);
  return 0;
}

int upper(const char *, void *, int, const char *, const char *args, char **result) {
  std::string s = args;
  for (char &c : s) c = char(toupper(static_cast<unsigned char>(c)));
  *result = gu_strdup(s.c_str());
  return 0;
}

// Gives back the context handed to gutl_macro_str_expand, so the second argument of expand() plays
// the selected words.
int selection(const char *, void *context, int, const char *, const char *, char **result) {
  *result = gu_strdup(static_cast<const char *>(context));
  return 0;
}

// Returns a call to itself. Registered with rescan, it would expand forever, and only the nesting
// limit ends it.
int self_call(const char *, void *, int, const char *, const char *, char **result) {
  *result = gu_strdup("<%SELF()>");
  return 0;
}

int fail7(const char *, void *, int, const char *, const char *, char **result) {
  *result = gu_strdup("partial");  // broken contract: freed by the expansion
  // Differs from the 1 that syntax errors give, so a test can tell that the routine's own code
  // came through.
  return 7;
}

// Reports success without storing a result, so the pointer must already be null when the routine
// is called.
int null_result(const char *, void *, int, const char *, const char *, char **) { return 0; }

// Stores a block and then leaves by unwinding instead of returning, so only the expansion's own
// cleanup can free the block.
int raise9(const char *, void *, int, const char *, const char *, char **result) {
  *result = gu_strdup("pending");
  pfm_raise(9);
}

// e1 and e2 are the last two arguments of gutl_macro_str_expand, passed through untouched;
// expand() supplies x1 and x2.
int redirect(const char *, void *, int, const char *, const char *args, char **result, void *e1,
             void *e2) {
  std::string s = std::string(args) + ":" + static_cast<const char *>(e1) + ":" +
                  static_cast<const char *>(e2);
  *result = gu_strdup(s.c_str());
  return 0;
}

class GutlMacroExpand : public GutlTest {
 protected:
  void SetUp() override {
    // The base comes first because it empties the process-wide registry; macros registered before
    // it would be lost.
    GutlTest::SetUp();
    calls.clear();
    gutl_macro_reg_macro("%ECHO", 0, recorded_echo, nullptr, "echo text", 0);
    gutl_macro_reg_macro("%UP", 0, upper, nullptr, nullptr, 0);
    gutl_macro_reg_macro("%SELECTION", 0, selection, nullptr, nullptr, 0);
    gutl_macro_reg_macro_rescan("%SELF", 0, self_call, nullptr, nullptr, 0);
    gutl_macro_reg_macro("%FAIL", 0, fail7, nullptr, nullptr, 0);
    gutl_macro_reg_macro("%NULL", 0, null_result, nullptr, nullptr, 0);
    gutl_macro_reg_macro("%RAISE", 0, raise9, nullptr, nullptr, 0);
    gutl_macro_reg_macro_redirect("%REDIR", redirect, nullptr, 0);
    // Kinds 2 and 3 carry a command text where the others carry a routine. The command is not run
    // here, as both expansions fail with 1.
    gutl_macro_reg_macro_int("%EXT", 2, nullptr, "cmd", nullptr, nullptr, 0, 0);
    gutl_macro_reg_macro_int("%LOCAL", 3, nullptr, "cmd", nullptr, nullptr, 0, 0);
  }

  // The expansion, or "rc=N" on failure; the capture holds the messages.
  std::string expand(const char *text, const char *context = "a b") {
    // A marker that a failed expansion must leave in place. It is a literal, so only the success
    // path, where the library has stored its own block, may call gu_free.
    char *result = const_cast<char *>("untouched");
    int rc = gutl_macro_str_expand(text, const_cast<char *>(context), &result,
                                   const_cast<char *>("x1"), const_cast<char *>("x2"));
    if (rc != 0) {
      EXPECT_STREQ(result, "untouched");
      return "rc=" + std::to_string(rc);
    }
    std::string s = result;
    gu_free(result);
    return s;
  }
  // As a member it is built before SetUp runs, so a message from a registration would also upset
  // the tests that expect none.
  velo_test::ImsgCapture capture;
};

struct ExpansionCase {
  const char *text;
  const char *expected;
};

TEST_F(GutlMacroExpand, TextsAndEscapes) {
  const ExpansionCase cases[] = {
      {"plain text", "plain text"},
      {"100%% done", "100% done"},
      {"a %) b", "a ) b"},
      {"%ECHO(x%)y%(z%%)", "x)y(z%"},
      {"%ECHO(f(x)", "f(x"},                 // an unescaped '(' is ordinary
      {"[%ECHO  (spaced)]", "[spaced]"},     // blanks before '('
      {"%UP(a%ECHO(b)c)", "ABC"},
      {"%ECHO()", ""},
      {"%NULL(x)", ""},                      // a null result is the empty text
      {"caf\xC3\xA9 %ECHO(\xC3\xA9)", "caf\xC3\xA9 \xC3\xA9"},
  };
  for (const ExpansionCase &c : cases) EXPECT_EQ(expand(c.text), c.expected) << c.text;
  // Nothing clears the capture inside the loop, so this one check covers all the cases.
  EXPECT_EQ(capture.text(), "");
}

// In %ECHO(50%) the percent sign escapes the closing parenthesis, so the call counts as unclosed,
// just like %ECHO(a.
TEST_F(GutlMacroExpand, CallSyntaxErrors) {
  struct ErrorCase {
    const char *text;
    int position;
  } cases[] = {
      {"go %ECHO x", GUTL_MSG_MACRO_NO_PARENS},
      {"go %NOPE(x)", GUTL_MSG_UNDEFINED_MACRO},
      {"go %ECHO(50%)", GUTL_MSG_MACRO_UNCLOSED},
      {"go %ECHO(a", GUTL_MSG_MACRO_UNCLOSED},
  };
  for (const ErrorCase &c : cases) {
    capture.clear();
    EXPECT_EQ(expand(c.text), "rc=1") << c.text;
    // The message quotes the text from the macro's percent sign on: for "go %ECHO x" it shows
    // "%ECHO x", without the leading "go ".
    EXPECT_EQ(capture.text(), gutl_test::error(gutl_test::row(c.position, std::strchr(c.text, '%'))))
        << c.text;
  }
}

TEST_F(GutlMacroExpand, BracketParts) {
  EXPECT_EQ(expand("%ECHO[](a)"), "a");
  EXPECT_EQ(capture.text(), "");
  // Text between the brackets is reported as an error, yet the call still runs and the expansion
  // succeeds.
  EXPECT_EQ(expand("%ECHO[3](b)"), "b");
  EXPECT_EQ(capture.text(), gutl_test::error(gutl_test::row(GUTL_MSG_EXTRA_IN_BRACKETS)));
  capture.clear();
  // The bracket part is read before the name is looked up.
  EXPECT_EQ(expand("%NOPE[1](b)"), "rc=1");
  EXPECT_EQ(capture.text(),
            gutl_test::error(gutl_test::row(GUTL_MSG_EXTRA_IN_BRACKETS)) +
                gutl_test::error(gutl_test::row(GUTL_MSG_UNDEFINED_MACRO, "%NOPE[1](b)")));
  EXPECT_EQ(calls, (std::vector<std::string>{"%ECHO(1)[a]", "%ECHO(1)[b]"}));
}

TEST_F(GutlMacroExpand, ArgumentsFirstAndTheNestingLimit) {
  EXPECT_EQ(expand("%ECHO(<%ECHO(in)>)"), "<in>");
  EXPECT_EQ(calls, (std::vector<std::string>{"%ECHO(0)[in]", "%ECHO(0)[<in>]"}));
  // The message quotes the innermost text from the macro on, so the '<' of self_call's result is
  // gone while the '>' remains.
  EXPECT_EQ(expand("x %SELF() y"), "rc=1");
  // Depth 0 calls the routine; each rescan is one level deeper; 33 fails.
  EXPECT_EQ(capture.text(),
            gutl_test::error(gutl_test::row(GUTL_MSG_NESTED_TOO_DEEP, 32, "%SELF()>")));
}

TEST_F(GutlMacroExpand, SelectionChainsWordsInsideAShellTestOnly) {
  // "if [ ! -h " is ten bytes, just enough for chaining. Each further word is joined by " ] && ["
  // and a repeat of the test " ! -h ", while the final " ]" comes from the text itself.
  const char *test = "if [ ! -h %SELECTION() ]";
  EXPECT_EQ(expand(test, "a b"), "if [ ! -h a ] && [ ! -h b ]");
  EXPECT_EQ(expand("ls %SELECTION()", "a b"), "ls a b");
  EXPECT_EQ(expand(" ! -h %SELECTION()", "a b"), " ! -h a b");  // under ten bytes before
  EXPECT_EQ(expand(test, "single"), "if [ ! -h single ]");
  // Shell-quoted words stay whole.
  EXPECT_EQ(expand(test, "'x y' \"p q\" r\\ s t"),
            "if [ ! -h 'x y' ] && [ ! -h \"p q\" ] && [ ! -h r\\ s ] && [ ! -h t ]");
}

TEST_F(GutlMacroExpand, CommandKindsAndRedirection) {
  EXPECT_EQ(expand("%REDIR(v)"), "v:x1:x2");
  EXPECT_EQ(expand("%EXT(v)"), "rc=1");
  // This text comes without the "velo: Error: " prefix, so it is compared as it stands; kind 3
  // below fails with no message at all.
  EXPECT_EQ(capture.text(), "**** Time to implement MACRO_EXEC in gutl_run_macro() ****\n");
  capture.clear();
  EXPECT_EQ(expand("%LOCAL(v)"), "rc=1");
  EXPECT_EQ(capture.text(), "");
}

TEST_F(GutlMacroExpand, RoutineFailureCodePassesUp) {
  // The failure starts inside the argument of %ECHO and ends the outer expansion too; expand()
  // also checks that the result pointer was not changed.
  EXPECT_EQ(expand("a %ECHO(%FAIL(x)) b"), "rc=7");
  EXPECT_EQ(capture.text(), "");
}

TEST_F(GutlMacroExpand, RaiseUnwindsThroughEveryLevelAndLeaksNothing) {
  char *result = nullptr;
  int status = 0;
  try {
    // Called directly rather than through expand(), so the test can catch the unwinding and look
    // at its own result pointer, which must still be null.
    gutl_macro_str_expand("start %ECHO(x %UP(y %RAISE(z)) w) end", nullptr, &result, nullptr,
                          nullptr);
  } catch (const pfm_unwind &u) {
    status = u.status;
  }
  EXPECT_EQ(status, 9);
  EXPECT_EQ(result, nullptr);
  // A level above zero would mean that the unwinding skipped the release of an inhibit taken on
  // the way in.
  EXPECT_EQ(pfm_inhibit_level(), 0);
  // LeakSanitizer checks the pending blocks of the two levels.
}

class GutlMacroExpandDump : public GutlTest {};

TEST_F(GutlMacroExpandDump, ExpandedStringShownAtTraceLevelTwo) {
  // The child gets the trace settings in its own environment, and its standard output is what the
  // test compares.
  auto r = velo_test::run_in_child(
      [] {
        char *out = nullptr;
        // Exit code 3 separates a failed expansion from missing or different trace output.
        if (gutl_macro_str_expand("50%% off", nullptr, &out, nullptr, nullptr) != 0) _exit(3);
        gu_free(out);
      },
      {{"IMSG_VERBOSITY", "2"}, {"IMSG_TRACE", "gutl:2"}});
  EXPECT_EQ(r.exit_code, 0);
  std::string rule(60, '-');
  EXPECT_EQ(r.out, "EXPANDED STRING:\n" + rule + "\n50% off\n" + rule + "\n");
}

}  // namespace
