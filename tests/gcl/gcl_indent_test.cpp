// Dump indentation: BEGIN/END lines and levels, the settings read once from
// the environment (each case in its own process), and refused formats.
#include <gtest/gtest.h>

#include <iostream>
#include <string>

#include "gcl_indent.h"
#include "support/child_process.h"

namespace {

// A null value in the list stands for a variable the child runs without, which is different from
// one set to the empty text.
const char* const kUnset = nullptr;
const velo_test::EnvList kDefaults = {{"GCL_INDENT_STRING", kUnset},
                                      {"GCL_INDENT_HEADER_FORMAT", kUnset},
                                      {"GCL_INDENT_FOOTER_FORMAT", kUnset}};

// Copies the defaults and changes one entry, so the other two variables stay unset in the child. A
// name that is not in the list changes nothing and gives no error.
velo_test::EnvList with(const char* name, const char* value) {
  velo_test::EnvList env = kDefaults;
  for (auto& var : env)
    if (var.first == name) var.second = value;
  return env;
}

// A forked child inherits the settings if this process read them already.
void fresh_settings() {
  // Zero here makes the next GCL_Indent read the environment again, so this must run before the
  // child builds its first one.
  GCL_Indent::m_indent_initialized = 0;
  GCL_Indent::m_indent_level = 0;
}

// Relies on destructor order: inner writes its END line when the block closes, outer when the
// function returns.
void nested_dump() {
  fresh_settings();
  GCL_Indent outer("X");
  std::cerr << outer << "x-line\n";
  {
    GCL_Indent inner("Y");
    // A temporary with no text leaves the level alone and only supplies the current indentation,
    // here two steps because X and Y are both open.
    std::cerr << GCL_Indent(nullptr) << "y-line\n";
  }
}

TEST(GclIndent, BeginAndEndLinesFollowTheLevel) {
  velo_test::ChildResult r = velo_test::run_in_child(nested_dump, kDefaults);
  EXPECT_EQ(0, r.exit_code);
  // BEGIN is written before the level rises and END after it falls, so both Y lines get one space
  // while y-line gets two.
  EXPECT_EQ("\nBEGIN X\n x-line\n\n BEGIN Y\n  y-line\n END Y\nEND X\n", r.err);
  // The notices about settings go to stdout, which keeps the dump on stderr exact.
  EXPECT_EQ(
      "Did not find GCL_INDENT_STRING environment variable\n"
      "Did not find GCL_INDENT_HEADER_FORMAT environment variable\n"
      "Did not find GCL_INDENT_FOOTER_FORMAT environment variable\n",
      r.out);
}

TEST(GclIndent, NullTextChangesNothing) {
  velo_test::ChildResult r = velo_test::run_in_child(
      [] {
        fresh_settings();
        { GCL_Indent none(nullptr); }
        { GCL_Indent empty(""); }
        // A failed expectation inside the child would not reach the parent, so each check ends the
        // child with its own exit code.
        if (GCL_Indent::m_indent_level != 0) std::exit(3);
        GCL_Indent x("X");
        if (GCL_Indent::m_indent_level != 1) std::exit(4);
      },
      kDefaults);
  EXPECT_EQ(0, r.exit_code);
  EXPECT_EQ("\nBEGIN X\nEND X\n", r.err);
}

TEST(GclIndent, EnvironmentSettings) {
  struct {
    const char* name;
    const char* value;
    const char* err;
  } cases[] = {
      {"GCL_INDENT_STRING", "--", "\nBEGIN X\n--x-line\n\n--BEGIN Y\n----y-line\n--END Y\nEND X\n"},
      {"GCL_INDENT_HEADER_FORMAT", "", "\n x-line\n\n  y-line\n END Y\nEND X\n"},
      {"GCL_INDENT_HEADER_FORMAT", "<%-3s|%%>", "\n<X  |%>\n x-line\n\n <Y  |%>\n  y-line\n END Y\nEND X\n"},
      {"GCL_INDENT_FOOTER_FORMAT", "done", "\nBEGIN X\n x-line\n\n BEGIN Y\n  y-line\n done\ndone\n"},
      // Anything but one plain %s leaves the default in force.
      {"GCL_INDENT_HEADER_FORMAT", "%n%s", "\nBEGIN X\n x-line\n\n BEGIN Y\n  y-line\n END Y\nEND X\n"},
      {"GCL_INDENT_FOOTER_FORMAT", "%s %s", "\nBEGIN X\n x-line\n\n BEGIN Y\n  y-line\n END Y\nEND X\n"},
      {"GCL_INDENT_FOOTER_FORMAT", "%d", "\nBEGIN X\n x-line\n\n BEGIN Y\n  y-line\n END Y\nEND X\n"},
  };
  for (const auto& c : cases) {
    velo_test::ChildResult r = velo_test::run_in_child(nested_dump, with(c.name, c.value));
    EXPECT_EQ(0, r.exit_code) << c.name << "=" << c.value;
    EXPECT_EQ(c.err, r.err) << c.name << "=" << c.value;
    // The value is echoed even when its format is then refused, so this line proves only that the
    // variable was read.
    EXPECT_NE(std::string::npos, r.out.find(std::string("Got ") + c.name + ": " + c.value + "\n"));
  }
}

// Accepted is at most one %s, with an optional minus, width and precision, and %% as a literal. A
// lone trailing percent, other flags and huge widths are refused.
TEST(GclIndent, AcceptableFormats) {
  struct {
    const char* format;
    bool ok;
  } cases[] = {{"", true},         {"plain", true},    {"BEGIN %s", true}, {"%-10.5s", true},
               {"100%% %s", true}, {"%s%s", false},    {"%n", false},      {"%*s", false},
               {"%x", false},      {"%ls", false},     {"50%", false},     {"%+s", false},
               {"%99999s", false}, {"%.99999s", false}};
  for (const auto& c : cases) EXPECT_EQ(c.ok, GCL_Indent::is_acceptable_format(c.format)) << c.format;
}

TEST(GclIndent, LongTextsAreCutToTheBuffers) {
  velo_test::ChildResult r = velo_test::run_in_child(
      [] {
        fresh_settings();
        std::string big(3000, 'h');
        GCL_Indent deep(big.c_str());
        if (std::string(deep.header()).size() != 1023) std::exit(3);
        // With the default one-space step this level would need 5000 characters, and the result is
        // cut to 1023.
        GCL_Indent::m_indent_level = 5000;
        if (std::string(deep.indent()).size() != 1023) std::exit(4);
        // Puts back the level that deep's constructor left, because its destructor still has to
        // write an END line and step down from there.
        GCL_Indent::m_indent_level = 1;
      },
      kDefaults);
  EXPECT_EQ(0, r.exit_code);
}

}  // namespace
