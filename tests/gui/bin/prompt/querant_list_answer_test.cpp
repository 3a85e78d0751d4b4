// One list answer, one output file, wherever it is given: typed on the
// terminal (a pseudo-terminal), chosen in the Motif list (keys under Xvfb) or
// sent by the remote client as "Choices". Guards against the surfaces
// reading the same choice differently (order, repeats, stray text).
#include <gtest/gtest.h>

#include <X11/Xlib.h>

#include <string>
#include <vector>

#include "prompt_exit.h"
#include "remote_client.h"
#include "support/pty.h"
#include "support/tempdir.h"
#include "support/xdrive.h"
#include "support/xvfb.h"

using velo_test::TempDir;

namespace {

constexpr const char *kOld = "old answer";

struct Row {
  const char *answer;  // typed on the terminal and sent as "Choices"
  bool several;        // -choices
  const char *select;  // the same choice in the Motif list: items selected in
                       // this order ("" none); null where a list has no such form
  const char *written;  // the output file; null: refused
};

// The items are a, b and c.
const Row kRows[] = {
    {"2", false, "2", "b\n"},
    {"3,1", true, "3,1", "a\nc\n"},
    {"2,2,2", true, "2", "b\n"},
    {"", true, "", ""},
    {"", false, "", ""},
    {" 1 , 3 ", true, nullptr, "a\nc\n"},
    {"3 1", true, nullptr, "a\nc\n"},
    {"1,3,", true, nullptr, "a\nc\n"},
    {"\t2 ,", false, nullptr, "b\n"},
    {"2x", true, nullptr, nullptr},
    {"+2", true, nullptr, nullptr},
    {"1,,2", true, nullptr, nullptr},
    {"1,2,,", true, nullptr, nullptr},
    {",1", true, nullptr, nullptr},
    {",", true, nullptr, nullptr},
    {" ", true, nullptr, nullptr},
    {"0", true, nullptr, nullptr},
    {"4", true, nullptr, nullptr},
    {"-1", false, nullptr, nullptr},
    {"1,2", false, nullptr, nullptr},
    {"1,1", false, nullptr, nullptr},
};

std::vector<std::string> list_args(const Row &row, const std::string &outfile) {
  std::vector<std::string> args = {"list", "-prompt", "Pick", "-items", "a,b,c", "-outfile",
                                   outfile};
  if (row.several) args.push_back("-choices");
  return args;
}

std::string what(const Row &row) {
  return std::string("\"") + row.answer + "\"" + (row.several ? " -choices" : "");
}

// Typed; a refused answer is asked again, and the end of input then aborts.
TEST(ListAnswer, OnTheTerminal) {
  for (const Row &row : kRows) {
    SCOPED_TRACE(what(row));
    TempDir dir;
    std::string out = dir.write("out", kOld);
    velo_test::PtyProcess p(QUERANT_PATH, list_args(row, out));
    ASSERT_TRUE(p.started());
    const char *ask = row.several ? "commas: " : "Number: ";
    ASSERT_TRUE(p.expect(ask)) << p.output();
    p.type(std::string(row.answer) + "\n");
    if (!row.written) {
      EXPECT_TRUE(p.expect(ask)) << "not asked again:\n" << p.output();
      p.send_eof();
    }
    EXPECT_EQ(p.wait(), row.written ? PROMPT_EXIT_OK : PROMPT_EXIT_ABORT) << p.output();
    EXPECT_EQ(TempDir::read(out), row.written ? row.written : kOld);
  }
}

// Sent by the client; a refused answer is a failed remote prompt.
TEST(ListAnswer, FromTheRemoteClient) {
  std::vector<remote_test::Question> questions;
  for (const Row &row : kRows)
    questions.push_back({list_args(row, "OUT"),
                         std::string("MsgType=Message\nResponse=proceed\nChoices=") + row.answer +
                             "\n",
                         kOld});
  std::vector<remote_test::Asked> asked = remote_test::ask_all(questions);
  for (size_t i = 0; i < asked.size(); ++i) {
    SCOPED_TRACE(what(kRows[i]));
    EXPECT_EQ(asked[i].result.status,
              kRows[i].written ? PROMPT_EXIT_OK : PROMPT_EXIT_FAILURE) << asked[i].result.err;
    EXPECT_EQ(asked[i].written, kRows[i].written ? kRows[i].written : kOld);
  }
}

// Selected with the keys in the order given, then OK.
TEST(ListAnswer, InMotif) {
  velo_test::Xvfb x;
  ASSERT_TRUE(x.ok());
  Display *display = XOpenDisplay(nullptr);
  ASSERT_NE(display, nullptr);
  for (const Row &row : kRows) {
    if (!row.select) continue;
    SCOPED_TRACE(what(row));
    TempDir dir;
    std::string out = dir.write("out", kOld);
    std::vector<std::string> args = list_args(row, out);
    args.push_back("-prefer_gui");
    velo_test::RunOptions options;
    options.timeout_ms = 30000;
    velo_test::RunResult result = velo_test::RunAndAnswer(
        display, QUERANT_PATH, args, options, "Tarsel Prompt", 15000, [&](Window window) {
          velo_test::FocusWindow(display, window);
          int at = 1;  // the list's location cursor starts on the first item
          for (const char *p = row.select; *p; ++p) {
            if (*p < '1' || *p > '9') continue;
            for (; at < *p - '0'; ++at) velo_test::PressKey(display, "Down");
            for (; at > *p - '0'; --at) velo_test::PressKey(display, "Up");
            velo_test::PressKey(display, "space");
          }
          // Return in the list would choose the item under its cursor: OK
          // is pressed on the button itself.
          velo_test::PressKey(display, "Tab");
        });
    EXPECT_FALSE(result.timed_out);
    EXPECT_EQ(result.status, PROMPT_EXIT_OK) << result.err;
    EXPECT_EQ(TempDir::read(out), row.written);
  }
  XCloseDisplay(display);
}

}  // namespace
