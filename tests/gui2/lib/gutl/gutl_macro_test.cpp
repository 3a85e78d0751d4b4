// Macro registry and argument scanning: the argument splitter's quoting,
// escaping and blank handling, and registrations that replace in place, free
// what they replace, survive their own name passed back in, and refuse
// descriptors that would call through null.
#include <gtest/gtest.h>

#include <clocale>
#include <string>
#include <vector>

#include "gutl.h"
#include "gutl_test_hooks.h"
#include "gutl_test_support.h"
#include "support/child_process.h"
#include "support/imsg_capture.h"
#include "support/locale.h"
#include "support/skip.h"

namespace {

const char kNone[] = "<null>";

// Every argument next_arg gives, then "<null>" for the final null.
std::vector<std::string> split(const std::string &text, char separator) {
  std::vector<std::string> args;
  gutl_macro_parse_handle *h = gutl_macro_parse_arg(text.c_str(), separator);
  for (int i = 0; i < 20; ++i) {
    char *a = gutl_macro_next_arg(h);
    if (!a) {
      args.push_back(kNone);
      break;
    }
    args.push_back(a);
    gu_free(a);
  }
  gutl_macro_parse_free_handle(h);
  return args;
}

struct SplitCase {
  const char *text;
  std::vector<std::string> args;
};

class GutlMacroArgs : public GutlTest {};

TEST_F(GutlMacroArgs, SplitsQuotesEscapesAndBlanks) {
  const SplitCase cases[] = {
      {"a, \"b, c\" ,d\\,e", {"a", "b, c", "d,e", kNone}},
      {"  x   y  ", {"x y", kNone}},
      {"a,", {"a", kNone}},
      {"a, ", {"a", "", kNone}},
      {"ab\\", {"ab", kNone}},
      {"a\\ ", {"a ", kNone}},            // escaped blank, no unquoted blank before it
      {"x y\\ ", {"x y", kNone}},         // after unquoted white space it goes
      {"\"a \" b", {"a b", kNone}},        // a quoted blank counts for the collapse
      {"p\\\"q,\\\\", {"p\"q", "\\", kNone}},
      {"", {kNone}},
  };
  for (const SplitCase &c : cases) EXPECT_EQ(split(c.text, ','), c.args) << c.text;
}

TEST_F(GutlMacroArgs, LastArgVerbatimIsTheRestExactly) {
  gutl_macro_parse_handle *h = gutl_macro_parse_arg("one, \"two\\,\"  , th\\ree ", ',');
  char *first = gutl_macro_next_arg(h);
  EXPECT_STREQ(first, "one");
  char *rest = gutl_macro_last_arg_verbatim(h);
  EXPECT_STREQ(rest, " \"two\\,\"  , th\\ree ");
  EXPECT_EQ(gutl_macro_last_arg_verbatim(h), nullptr);
  EXPECT_EQ(gutl_macro_next_arg(h), nullptr);
  gu_free(first);
  gu_free(rest);
  gutl_macro_parse_free_handle(h);
  gutl_macro_parse_free_handle(nullptr);
}

TEST_F(GutlMacroArgs, Gb18030TrailBackslashEscapesNothing) {
  const std::string &locpath = gutl_test::gb18030_locpath();
  if (locpath.empty()) VELO_SKIP(locale) << velo_test::LocaleLacking("zh_CN.GB18030");
  auto r = velo_test::run_in_child(
      [] {
        if (!std::setlocale(LC_ALL, "zh_CN.GB18030")) _exit(3);
        // 0x81 0x5C is one character; its trail byte is not an escape.
        std::vector<std::string> args = split("\x81\x5C,b", ',');
        _exit(args == std::vector<std::string>{"\x81\x5C", "b", kNone} ? 0 : 4);
      },
      {{"LOCPATH", locpath.c_str()}});
  EXPECT_EQ(r.exit_code, 0) << r.err;
}

int routine_a(const char *, void *, int, const char *, const char *, char **result) {
  *result = gu_strdup("A");
  return 0;
}
int routine_b(const char *, void *, int, const char *, const char *, char **result) {
  *result = gu_strdup("B");
  return 0;
}

class GutlMacroRegistry : public GutlTest {
 protected:
  static std::vector<std::string> names() {
    std::vector<std::string> n;
    for (gutl_macro_desc *d = all_macro_descs; d; d = d->next) n.push_back(d->name);
    return n;
  }
};

TEST_F(GutlMacroRegistry, ReplaceOnlyWhenAskedAndInPlace) {
  gutl_macro_reg_macro("%ONE", 0, routine_a, nullptr, "first", 0);
  gutl_macro_reg_macro("%TWO", 0, routine_a, nullptr, nullptr, 0);
  gutl_macro_reg_macro("%one", 0, routine_b, nullptr, nullptr, 0);  // case matters
  gutl_macro_reg_macro("%ONE", 0, routine_b, nullptr, "second", 0);
  gutl_macro_desc *one = all_macro_descs;
  EXPECT_EQ(one->u.routine, &routine_a);
  EXPECT_STREQ(one->registration_text, "first");
  gutl_macro_reg_macro_rescan("%ONE", 0, routine_b, nullptr, "third", 1);
  EXPECT_EQ(all_macro_descs, one);
  EXPECT_EQ(one->u.routine, &routine_b);
  EXPECT_EQ(one->rescan, 1);
  EXPECT_STREQ(one->registration_text, "third");
  EXPECT_EQ(names(), (std::vector<std::string>{"%ONE", "%TWO", "%one"}));
}

TEST_F(GutlMacroRegistry, ReplacingFreesTheOldCommandAndAcceptsItsOwnName) {
  gutl_macro_reg_macro_int("%CMD", 2, nullptr, "ls -l", nullptr, nullptr, 0, 0);
  ASSERT_STREQ(all_macro_descs->u.command, "ls -l");
  // The stored name passed back in is copied before the old one goes.
  gutl_macro_reg_macro_int(all_macro_descs->name, 3, nullptr, "pwd", nullptr, nullptr, 1, 0);
  EXPECT_STREQ(all_macro_descs->name, "%CMD");
  EXPECT_STREQ(all_macro_descs->u.command, "pwd");
  gutl_macro_reg_macro(all_macro_descs->name, 0, routine_a, nullptr, nullptr, 1);
  EXPECT_EQ(all_macro_descs->kind, 0);
  EXPECT_EQ(all_macro_descs->u.routine, &routine_a);
  // LeakSanitizer sees to the two command texts.
}

TEST_F(GutlMacroRegistry, RefusesRegistrationsThatCannotRun) {
  velo_test::ImsgCapture capture;
  gutl_macro_reg_macro("%KEEP", 0, routine_a, nullptr, nullptr, 0);
  gutl_macro_reg_macro("%KEEP", 0, nullptr, nullptr, nullptr, 1);       // no routine
  gutl_macro_reg_macro("%RED", 1, routine_a, nullptr, nullptr, 0);      // kind 1 needs redirect
  gutl_macro_reg_macro("%EXT", 2, routine_a, nullptr, nullptr, 0);      // no command
  gutl_macro_reg_macro_redirect("%NUL", nullptr, nullptr, 0);
  EXPECT_EQ(names(), (std::vector<std::string>{"%KEEP"}));
  EXPECT_EQ(all_macro_descs->u.routine, &routine_a);
  EXPECT_EQ(gutl_test::count(capture.text(), "not registered"), 4u) << capture.text();
  EXPECT_NE(capture.text().find("\"%EXT\" of kind 2"), std::string::npos);
}

}  // namespace
