// querant as the job of an interactive shell: Ctrl+Z before the question
// shows and while it is typed, then `bg` and `fg`. The terminal is taken
// only in the foreground, each return there shows the question again and
// drops what was typed before it, and the terminal ends as the caller had it.
#include <gtest/gtest.h>
#include <termios.h>

#include <ostream>
#include <string>
#include <vector>

#include "prompt_exit.h"
#include "support/pty.h"
#include "support/tempdir.h"

using velo_test::PtyProcess;
using velo_test::TempDir;

namespace {

struct JobKind {
  const char *name;
  std::vector<std::string> args;  // "OUT" stands for the output file
  const char *shown;              // the question's end, as the terminal shows it
  const char *before;             // typed before a stop
  const char *answer;             // typed after the last time it shows, before Return
  int status;
  const char *written;  // null: no output file
};

const JobKind kJobKinds[] = {
    {"text", {"text", "-prompt", "Name?", "-outfile", "OUT"}, "Name? ", "ab", "cd", PROMPT_EXIT_OK, "cd"},
    // A line given before the question showed again is not part of the answer.
    {"multi_line", {"text", "-prompt", "Notes:", "-multi_line", "-outfile", "OUT"},
     "only \".\".)\r\n", "one\rtw", "two\r.", PROMPT_EXIT_OK, "two"},
    {"password", {"password", "-prompt", "Password:", "-outfile", "OUT"}, "Password: ", "s3", "s3cret",
     PROMPT_EXIT_OK, "s3cret"},
    {"file", {"file", "-prompt", "Which?", "-outfile", "OUT"}, "Which? (in ., matching *) ", "y.c", "x.c",
     PROMPT_EXIT_OK, "x.c"},
    // The whole menu shows again.
    {"list", {"list", "-prompt", "Pick", "-items", "alpha,beta", "-outfile", "OUT"},
     "  1) alpha\r\n  2) beta\r\nNumber: ", "1", "2", PROMPT_EXIT_OK, "beta\n"},
    {"proceed", {"proceed", "-prompt", "Go on?", "-default", "abort"}, "Go on? [proceed/Abort] ", "a", "p",
     PROMPT_EXIT_OK, nullptr},
    {"yes_no", {"yes_no", "-prompt", "Sure?"}, "Sure? [Yes/no/abort] ", "y", "n", PROMPT_EXIT_NO, nullptr},
};

enum class JobMoment {
  kBeforeQuestion,  // Ctrl+Z at its very start, then `bg`, then `fg`
  kTyping,          // part of an answer typed, Ctrl+Z, then `fg`
  kTypingThenBg,    // the same with `bg` before `fg`
};

struct JobRow {
  JobKind kind;
  JobMoment moment;
};

std::string job_row_name(const JobRow &row) {
  static const char *const moments[] = {"before_question_bg_fg", "typing_fg", "typing_bg_fg"};
  return std::string(row.kind.name) + "_" + moments[int(row.moment)];
}

void PrintTo(const JobRow &row, std::ostream *out) { *out << job_row_name(row); }

std::vector<JobRow> job_rows() {
  std::vector<JobRow> all;
  for (const JobKind &kind : kJobKinds)
    for (JobMoment m : {JobMoment::kBeforeQuestion, JobMoment::kTyping, JobMoment::kTypingThenBg})
      all.push_back({kind, m});
  return all;
}

}  // namespace

class QuerantJobControl : public testing::TestWithParam<JobRow> {};

TEST_P(QuerantJobControl, AsksAgainInTheForegroundAndLeavesTheTerminalAsFound) {
  const JobRow &row = GetParam();
  const JobKind &kind = row.kind;
  TempDir dir;
  std::vector<std::string> args;
  if (row.moment == JobMoment::kBeforeQuestion) args.push_back("-stopped");
  args.push_back(QUERANT_PATH);
  for (const std::string &a : kind.args) args.push_back(a == "OUT" ? dir.file("answer") : a);
  PtyProcess sh(JOB_SHELL_PATH, args);
  ASSERT_TRUE(sh.started());
  if (row.moment != JobMoment::kBeforeQuestion) {
    ASSERT_TRUE(sh.expect(kind.shown)) << sh.output();
    sh.type(kind.before);
    sh.send_suspend();
  }
  ASSERT_TRUE(sh.expect("[stopped]")) << sh.output();
  if (row.moment != JobMoment::kTyping) {
    // In the background the question waits for the terminal, stopped as
    // any job that reads it, the shell's line editor owning the setting.
    sh.type("bg\r");
    ASSERT_TRUE(sh.expect("[bg]")) << sh.output();
    ASSERT_TRUE(sh.expect("[stopped]")) << "querant goes on in the background: " << sh.unread();
  }
  sh.type("fg\r");
  ASSERT_TRUE(sh.expect("[fg]")) << sh.output();
  ASSERT_TRUE(sh.expect(kind.shown)) << "the question is not shown after fg: " << sh.unread();
  sh.type(std::string(kind.answer) + "\r");
  EXPECT_TRUE(sh.expect("[exit " + std::to_string(kind.status) + "]")) << sh.output();
  bool exists = false;
  const std::string written = TempDir::read(dir.file("answer"), &exists);
  EXPECT_EQ(exists, kind.written != nullptr);
  if (kind.written) {
    EXPECT_EQ(written, kind.written);
  }
  if (std::string(kind.name) == "password") {
    EXPECT_EQ(sh.output().find(kind.answer), std::string::npos) << sh.output();
  }
  struct termios end = {};
  ASSERT_TRUE(sh.setting(&end));
  EXPECT_TRUE(end.c_lflag & ECHO);
  EXPECT_TRUE(end.c_lflag & ICANON);
  EXPECT_TRUE(end.c_iflag & ICRNL);
  sh.wait();
}

INSTANTIATE_TEST_SUITE_P(, QuerantJobControl, testing::ValuesIn(job_rows()),
                         [](const testing::TestParamInfo<JobRow> &info) { return job_row_name(info.param); });

// A question in the background that the terminal cannot stop (SIGTTIN
// ignored, as no shell could then bring it back) ends there as at the end
// of its input, rather than waiting for a line the shell reads; it shows
// nothing there, where a write would stop it (TOSTOP).
TEST(QuerantJobControlBackground, UnstoppableQuestionEndsAsAtTheEndOfInput) {
  TempDir dir;
  PtyProcess sh(JOB_SHELL_PATH, {"-stopped", "/bin/sh", "-c", "trap '' TTIN; exec \"$0\" \"$@\"",
                                 QUERANT_PATH, "text", "-prompt", "Name?", "-outfile", dir.file("answer")});
  ASSERT_TRUE(sh.expect("[stopped]")) << sh.output();
  struct termios t = {};
  ASSERT_TRUE(sh.setting(&t));
  t.c_lflag |= TOSTOP;
  ASSERT_TRUE(sh.set_setting(t));
  sh.type("bg\r");
  EXPECT_TRUE(sh.expect("[exit " + std::to_string(PROMPT_EXIT_ABORT) + "]")) << sh.output();
  EXPECT_EQ(sh.output().find("Name?"), std::string::npos) << sh.output();
  bool exists = true;
  TempDir::read(dir.file("answer"), &exists);
  EXPECT_FALSE(exists);
}
