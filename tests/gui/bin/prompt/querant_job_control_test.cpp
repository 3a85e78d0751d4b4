// querant as the job of an interactive shell: Ctrl+Z before the question
// shows and while it is typed, then `bg` and `fg`. The terminal is taken
// only in the foreground, each return there shows the question again and
// drops what was typed before it, and the terminal ends as the caller had it.
#include <gtest/gtest.h>
#include <signal.h>
#include <string.h>
#include <sys/syscall.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "prompt_exit.h"
#include "support/child_process.h"
#include "support/proc_state.h"
#include "support/pty.h"
#include "support/syscall_fault.h"
#include "support/tempdir.h"
#include "support/wait.h"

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
    {"list_choices", {"list", "-choices", "-prompt", "Pick", "-items", "alpha,beta,gamma", "-outfile", "OUT"},
     "Numbers, separated by blanks or commas: ", "1", "3,2", PROMPT_EXIT_OK, "beta\ngamma\n"},
    {"proceed", {"proceed", "-prompt", "Go on?", "-default", "abort"}, "Go on? [proceed/Abort] ", "a", "p",
     PROMPT_EXIT_OK, nullptr},
    {"yes_no", {"yes_no", "-prompt", "Sure?"}, "Sure? [Yes/no/abort] ", "y", "n", PROMPT_EXIT_NO, nullptr},
};

void PrintTo(const JobKind &kind, std::ostream *out) { *out << kind.name; }

enum class JobMoment {
  kBeforeQuestion,  // Ctrl+Z at its very start, then `bg`, then `fg`
  kTyping,          // part of an answer typed, Ctrl+Z, then `fg`
  kTypingThenBg,    // the same with `bg` before `fg`
  kKilled,          // `kill -STOP` as it waits, `kill -CONT` (in the background), `fg`
};

struct JobRow {
  JobKind kind;
  JobMoment moment;
};

std::string job_row_name(const JobRow &row) {
  static const char *const moments[] = {"before_question_bg_fg", "typing_fg", "typing_bg_fg",
                                        "stop_cont_fg"};
  return std::string(row.kind.name) + "_" + moments[int(row.moment)];
}

void PrintTo(const JobRow &row, std::ostream *out) { *out << job_row_name(row); }

std::vector<JobRow> job_rows() {
  std::vector<JobRow> all;
  for (const JobKind &kind : kJobKinds)
    for (JobMoment m : {JobMoment::kBeforeQuestion, JobMoment::kTyping, JobMoment::kTypingThenBg,
                        JobMoment::kKilled})
      all.push_back({kind, m});
  return all;
}

// The job shell's arguments that run querant with a kind's question.
std::vector<std::string> job_args(const JobKind &kind, const TempDir &dir, bool stopped = false) {
  std::vector<std::string> args;
  if (stopped) args.push_back("-stopped");
  args.push_back(QUERANT_PATH);
  for (const std::string &a : kind.args) args.push_back(a == "OUT" ? dir.file("answer") : a);
  return args;
}

// How the job ended, as the job shell tells it once both are gone:
// "[exit N]" or "[signal N]".
std::string job_end(PtyProcess &sh) {
  sh.wait();
  const std::string &out = sh.output();
  size_t at = out.rfind("[exit ");
  const size_t signal = out.rfind("[signal ");
  if (at == std::string::npos || (signal != std::string::npos && signal > at)) at = signal;
  return at == std::string::npos ? "" : out.substr(at, out.find(']', at) + 1 - at);
}

// Once the question shows, the answer typed then is the answer, never shown
// for a password, and the terminal ends as the caller had it.
void answer_when_shown(PtyProcess &sh, const JobKind &kind, const TempDir &dir) {
  ASSERT_TRUE(sh.expect(kind.shown)) << "the question is not shown: " << sh.unread();
  sh.type(std::string(kind.answer) + "\r");
  EXPECT_EQ(job_end(sh), "[exit " + std::to_string(kind.status) + "]") << sh.output();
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
}

// `fg` at the job shell: the question shows again and takes the answer
// typed after it.
void answer_after_fg(PtyProcess &sh, const JobKind &kind, const TempDir &dir) {
  sh.type("fg\r");
  ASSERT_TRUE(sh.expect("[fg]")) << sh.output();
  answer_when_shown(sh, kind, dir);
}

// Waits up to kHangMs until a hold's thread has done its part.
bool wait_for(const std::atomic<bool> &done) {
  return velo_test::Wait("a hold's thread").every(1).quiet().until([&] { return bool(done); });
}

}  // namespace

class QuerantJobControl : public testing::TestWithParam<JobRow> {};

TEST_P(QuerantJobControl, AsksAgainInTheForegroundAndLeavesTheTerminalAsFound) {
  const JobRow &row = GetParam();
  const JobKind &kind = row.kind;
  TempDir dir;
  PtyProcess sh(JOB_SHELL_PATH, job_args(kind, dir, row.moment == JobMoment::kBeforeQuestion));
  ASSERT_TRUE(sh.started());
  if (row.moment == JobMoment::kKilled) {
    // A stop it cannot see; what is typed meanwhile goes to the shell.
    ASSERT_TRUE(sh.expect(kind.shown)) << sh.output();
    const pid_t querant = velo_test::WaitForDescendant(getpid(), "querant");
    ASSERT_TRUE(velo_test::WaitInSyscall(querant, SYS_ppoll)) << "querant does not wait";
    kill(querant, SIGSTOP);
    ASSERT_TRUE(sh.expect("[stopped]")) << sh.output();
    kill(querant, SIGCONT);
    ASSERT_TRUE(sh.expect("[stopped]")) << "querant goes on in the background: " << sh.unread();
    answer_after_fg(sh, kind, dir);
    return;
  }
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
  answer_after_fg(sh, kind, dir);
}

INSTANTIATE_TEST_SUITE_P(, QuerantJobControl, testing::ValuesIn(job_rows()),
                         [](const testing::TestParamInfo<JobRow> &info) { return job_row_name(info.param); });

// Nothing typed ahead answers: a line typed before the question first shows
// (while what starts querant still runs), or given along with `fg` (a
// shell's line editor leaves what follows its command in the terminal's
// queue), is dropped when querant takes the terminal. The answer is what
// is typed once the question shows; a password typed then is never shown.
// The same holds where a GUI was preferred and no display answered, and
// the question falls back to the terminal.
enum class Ahead { kBeforeFirst, kWithFg, kBeforeTheGuiFallsBack };

const char *ahead_name(Ahead a) {
  static const char *const names[] = {"before_the_first_question", "typed_with_fg",
                                      "before_the_gui_falls_back"};
  return names[int(a)];
}
void PrintTo(Ahead a, std::ostream *out) { *out << ahead_name(a); }

class QuerantTypedAhead : public testing::TestWithParam<Ahead> {};

TEST_P(QuerantTypedAhead, EveryKindAnswersOnlyAsTypedAfterTheQuestion) {
  for (const JobKind &kind : kJobKinds) {
    SCOPED_TRACE(kind.name);
    TempDir dir;
    const std::string ahead = std::string(kind.before) + "\r";
    if (GetParam() != Ahead::kWithFg) {
      // The job reads one line and only then runs querant: the line typed
      // with it (one write, so in the terminal's queue at once) waits there.
      std::vector<std::string> args = {"/bin/sh", "-c", "read go; exec \"$0\" \"$@\""};
      for (const std::string &a : job_args(kind, dir)) args.push_back(a);
      velo_test::RunOptions options;
      if (GetParam() == Ahead::kBeforeTheGuiFallsBack) {
        args.push_back("-prefer_gui");
        options.set_env = {"DISPLAY=:59999"};  // no server there
      }
      PtyProcess sh(JOB_SHELL_PATH, args, options);
      sh.type("go\r" + ahead);
      answer_when_shown(sh, kind, dir);
    } else {
      PtyProcess sh(JOB_SHELL_PATH, job_args(kind, dir, true));
      ASSERT_TRUE(sh.expect("[stopped]")) << sh.output();
      sh.type("fg\r" + ahead);
      ASSERT_TRUE(sh.expect("[fg]")) << sh.output();
      answer_when_shown(sh, kind, dir);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(, QuerantTypedAhead,
                         testing::Values(Ahead::kBeforeFirst, Ahead::kWithFg, Ahead::kBeforeTheGuiFallsBack),
                         [](const testing::TestParamInfo<Ahead> &info) { return ahead_name(info.param); });

// Every wait of a question that came back from a stop ends at once on a
// signal that ends it: while it shows the question again and the terminal
// takes no more of it (output stopped with Ctrl-S), and while it waits,
// stopped in the background, for the foreground (a shell's `kill` of a
// stopped job continues it). querant ends by the signal; in the
// foreground the terminal is left echoing, in the background its setting
// is the shell's.
TEST(QuerantJobControlWaits, EachEndsAtOnceOnAnEndingSignal) {
  TempDir dir;
  const std::vector<std::string> args = {QUERANT_PATH, "password", "-prompt",
                                         std::string(100000, '.') + " Password:", "-outfile",
                                         dir.file("answer")};
  for (bool shown_again : {true, false}) {
    for (int sig : {SIGINT, SIGTERM}) {
      SCOPED_TRACE(std::string(shown_again ? "shown again, " : "in the background, ") + sigabbrev_np(sig));
      PtyProcess sh(JOB_SHELL_PATH, args);
      ASSERT_TRUE(sh.expect(" Password: ")) << sh.unread().substr(0, 400);
      const pid_t querant = velo_test::WaitForDescendant(getpid(), "querant");
      sh.send_suspend();
      ASSERT_TRUE(sh.expect("[stopped]")) << sh.unread().substr(0, 400);
      if (shown_again) {
        sh.type("fg\r");
        ASSERT_TRUE(sh.expect("[fg]")) << sh.unread().substr(0, 400);
        ASSERT_TRUE(sh.expect(std::string(4096, '.'))) << sh.unread().substr(0, 400);
        sh.send_stop();
        ASSERT_TRUE(velo_test::WaitInSyscall(querant, SYS_ppoll)) << "querant does not wait for the screen";
        kill(querant, sig);
        EXPECT_TRUE(velo_test::WaitUntilGone(querant)) << "the signal waits for the screen";
        sh.type("\x11");  // the output goes on: the shell's report
      } else {
        sh.type("bg\r");
        ASSERT_TRUE(sh.expect("[bg]")) << sh.output();
        ASSERT_TRUE(sh.expect("[stopped]")) << "querant goes on in the background: " << sh.unread();
        kill(querant, sig);
        kill(querant, SIGCONT);
      }
      EXPECT_EQ(job_end(sh), "[signal " + std::to_string(sig) + "]") << sh.unread().substr(0, 400);
      if (shown_again) {
        EXPECT_TRUE(sh.echo_on());
      }
      bool exists = true;
      TempDir::read(dir.file("answer"), &exists);
      EXPECT_FALSE(exists);
    }
  }
}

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

// Ctrl+Z just after Return, before querant reads the line (a stop that
// leaves the line in the terminal's queue: `kill -TSTP`, or NOFLSH): the
// line was typed before the question shows again after `fg`, so it is
// dropped and the answer is the one typed then.
class QuerantStoppedAtTheRead : public testing::TestWithParam<JobKind> {};

TEST_P(QuerantStoppedAtTheRead, DropsTheLineTypedBeforeFg) {
  const JobKind &kind = GetParam();
  velo_test::expect_in_child(kind.name, [&] {
    TempDir dir;
    std::atomic<bool> acted{false}, done{false};
    // Only querant reads its terminal in blocks of 64 KiB.
    velo_test::SyscallHold hold(
        SYS_read,
        [&](const velo_test::HeldCall &held) {
          if (velo_test::DescriptorTarget(held.pid, held.args[0]) != "/dev/tty" || acted.exchange(true))
            return;
          kill(held.pid, SIGTSTP);
          EXPECT_TRUE(velo_test::WaitStopped(held.pid));
          done = true;
        },
        velo_test::SyscallArg{2, 65536});
    ASSERT_TRUE(hold.ok());
    PtyProcess sh(JOB_SHELL_PATH, job_args(kind, dir));
    ASSERT_TRUE(sh.expect(kind.shown)) << sh.output();
    sh.type(std::string(kind.before) + "\r");
    ASSERT_TRUE(sh.expect("[stopped]")) << sh.output();
    // Continued only once the hold has seen it stopped.
    ASSERT_TRUE(wait_for(done)) << "querant was never stopped at the read";
    answer_after_fg(sh, kind, dir);
  });
}

INSTANTIATE_TEST_SUITE_P(, QuerantStoppedAtTheRead, testing::ValuesIn(kJobKinds),
                         [](const testing::TestParamInfo<JobKind> &info) { return info.param.name; });

// The caller's setting is the one read in the foreground: Ctrl+Z just as
// the question has looked at the foreground and is about to read the
// setting, then `bg`, must not leave the shell's line editor's setting
// (-icanon -echo -icrnl, where Return never ends a line) taken for the
// caller's.
TEST(QuerantJobControlMoments, StopAsTheSettingIsReadThenBgAndFg) {
  const JobKind &kind = kJobKinds[2];  // the password
  TempDir dir;
  velo_test::RunOptions options;
  options.set_env = {std::string("LD_PRELOAD=") + STOP_AT_ISATTY_PATH,
                     "ASAN_OPTIONS=verify_asan_link_order=0"};
  PtyProcess sh(JOB_SHELL_PATH, job_args(kind, dir), options);
  ASSERT_TRUE(sh.expect("[stopped]")) << sh.output();
  sh.type("bg\r");
  ASSERT_TRUE(sh.expect("[bg]")) << sh.output();
  ASSERT_TRUE(sh.expect("[stopped]")) << "querant goes on in the background: " << sh.unread();
  EXPECT_EQ(sh.unread().find(kind.shown), std::string::npos) << "shown in the background";
  answer_after_fg(sh, kind, dir);
}

// A question waiting for the foreground takes nothing typed: `fg` and a
// line typed at once, between its look at the foreground and the read that
// would stop it in the background, is typed ahead of the question and is
// dropped when it takes the terminal; the answer is typed once it shows.
TEST(QuerantJobControlMoments, FgBetweenTheLookAndTheReadTakesNothingTyped) {
  const JobKind &kind = kJobKinds[0];  // the text
  velo_test::expect_in_child("fg_at_the_look", [&] {
    TempDir dir;
    std::atomic<PtyProcess *> terminal{nullptr};
    std::atomic<bool> acted{false}, done{false};
    velo_test::SyscallHold hold(SYS_getpgrp, [&](const velo_test::HeldCall &held) {
      if (velo_test::ProcessName(held.pid) != "querant" || acted.exchange(true)) return;
      // The test's thread waits meanwhile: the terminal is this thread's.
      PtyProcess &sh = *terminal.load();
      sh.type("fg\r");
      EXPECT_TRUE(sh.expect("[fg]")) << sh.output();
      sh.type("xyz\r");
      EXPECT_TRUE(sh.expect("xyz\r\n")) << "the line is not in the terminal's queue: " << sh.unread();
      done = true;
    });
    ASSERT_TRUE(hold.ok());
    PtyProcess sh(JOB_SHELL_PATH, job_args(kind, dir, true));
    terminal = &sh;
    ASSERT_TRUE(sh.expect("[stopped]")) << sh.output();
    sh.type("bg\r");
    ASSERT_TRUE(wait_for(done)) << "querant never looked at the foreground";
    answer_when_shown(sh, kind, dir);
  });
}

// A question left behind by its script (a background job of a
// non-interactive shell, SIGINT ignored, whose shell Ctrl+C ended) ends at
// the next key typed that it finds on the interactive shell's terminal,
// and shows nothing more there. A password's question gives echo back as
// it ends, where no shell took the terminal's setting over (dash sets
// none of its own): the shell's next lines are seen.
struct LeftBehind {
  const char *shell;
  const char *kind;
};

const LeftBehind kLeftBehind[] = {{"bash", "text"}, {"dash", "password"}};

void PrintTo(const LeftBehind &row, std::ostream *out) { *out << row.shell << "_" << row.kind; }

class QuerantJobControlLeftBehind : public testing::TestWithParam<LeftBehind> {};

TEST_P(QuerantJobControlLeftBehind, ByItsScriptShowsNothingMore) {
  const LeftBehind &row = GetParam();
  velo_test::expect_in_child(row.kind, [&] {
    TempDir dir;
    std::atomic<long> before{-1}, after{-1};
    // What it wrote is counted as it ends: its abort, status 2.
    velo_test::SyscallHold hold(
        SYS_exit_group,
        [&](const velo_test::HeldCall &held) {
          if (velo_test::ProcessName(held.pid) == "querant") after = velo_test::BytesWritten(held.pid);
        },
        velo_test::SyscallArg{0, PROMPT_EXIT_ABORT});
    ASSERT_TRUE(hold.ok());
    velo_test::RunOptions options;
    options.set_env = {"PS1=$ ", "ENV=", "TERM=xterm"};
    std::vector<std::string> args = {"-i"};
    if (std::string(row.shell) == "bash") args = {"--norc", "--noprofile", "-i"};
    PtyProcess sh(std::string("/bin/") + row.shell, args, options);
    ASSERT_TRUE(sh.expect("$ ")) << sh.output();
    sh.type(std::string("sh -c '") + QUERANT_PATH + " " + row.kind + " -prompt Name? -outfile " +
            dir.file("answer") + " & wait'\n");
    ASSERT_TRUE(sh.expect("wait'")) << sh.output();
    ASSERT_TRUE(sh.expect("Name? ")) << sh.output();
    const pid_t querant = velo_test::WaitForDescendant(getpid(), "querant");
    ASSERT_TRUE(velo_test::WaitInSyscall(querant, SYS_ppoll)) << "querant does not wait";
    before = velo_test::BytesWritten(querant);
    sh.send_interrupt();
    ASSERT_TRUE(sh.expect("$ ")) << sh.unread();
    // A key typed while a command of the shell's runs in the foreground
    // stays unread for the question to find (at the prompt the shell's
    // line editor may take it first).
    sh.type("sleep 600\n");
    const pid_t sleeper = velo_test::WaitForDescendant(getpid(), "sleep");
    ASSERT_GT(sleeper, 0) << sh.unread();
    sh.type("\n");
    EXPECT_TRUE(velo_test::WaitUntilGone(querant)) << sh.unread();
    EXPECT_NE(after, -1) << "querant did not end by its abort";
    EXPECT_EQ(after, before) << "querant wrote on the shell's terminal: " << sh.output();
    if (std::string(row.kind) == "password") {
      EXPECT_TRUE(sh.echo_on()) << "the terminal is left without echo";
    }
    sh.send_interrupt();
    EXPECT_TRUE(velo_test::WaitUntilGone(sleeper));
    ASSERT_TRUE(sh.expect("$ ")) << sh.unread();
    sh.type("exit\n");
    sh.wait();
  });
}

INSTANTIATE_TEST_SUITE_P(, QuerantJobControlLeftBehind, testing::ValuesIn(kLeftBehind),
                         [](const testing::TestParamInfo<LeftBehind> &info) {
                           return std::string(info.param.shell) + "_" + info.param.kind;
                         });

// The same under the shells people use (bash, dash, zsh where installed):
// one interactive session per shell asks every kind in turn, each stopped
// at one moment (while typed, then `fg`; before it shows, then `bg` and
// `fg`; while typed, then `kill -CONT` and `fg`), a line typed with `fg`
// each time. The question shows again with echo off for a password, only
// what is typed then answers, and the shell never sees a password. Then
// each signal whose default ends the program, sent once the question asks
// again after a stop: querant ends by it and the terminal echoes again.
struct RealShell {
  const char *name;
  std::vector<std::string> args;
};

const RealShell kRealShells[] = {
    {"bash", {"--norc", "--noprofile", "-i"}},
    {"dash", {"-i"}},
    {"zsh", {"-f", "-i"}},
};

std::vector<RealShell> installed_shells() {
  std::vector<RealShell> all;
  for (const RealShell &shell : kRealShells)
    if (access((std::string("/bin/") + shell.name).c_str(), X_OK) == 0) all.push_back(shell);
  return all;
}

void PrintTo(const RealShell &shell, std::ostream *out) { *out << shell.name; }

class QuerantRealShell : public testing::TestWithParam<RealShell> {
 protected:
  // The question's text comes from $P, so that a shell's report of the job
  // ("[1]+ Stopped ...") never shows it.
  std::string command(const JobKind &kind) const {
    std::string line = "Q=" + std::string(QUERANT_PATH) + "; P='";
    std::string tail;
    for (size_t i = 0; i < kind.args.size(); ++i) {
      const std::string &a = kind.args[i];
      if (i > 0 && kind.args[i - 1] == "-prompt") {
        line += a + "'; ";
        tail += " \"$P\"";
      } else {
        tail += " " + (a == "OUT" ? dir_.file(kind.name) : a);
      }
    }
    return line + "\"$Q\"" + tail;
  }
  void start() {
    velo_test::RunOptions options;
    options.set_env = {"PS1=" + std::string(kShellPrompt), "ENV=", "TERM=dumb",
                       "HISTFILE=" + dir_.file("history")};
    options.cwd = dir_.path();  // a core of SIGQUIT's, if any, goes there
    sh_.reset(new PtyProcess(std::string("/bin/") + GetParam().name, GetParam().args, options));
    ASSERT_TRUE(sh_->expect(kShellPrompt)) << sh_->output();
  }
  // The last command's status, as the shell tells it.
  void expect_status(int status) {
    ASSERT_TRUE(sh_->expect(kShellPrompt)) << sh_->unread();
    sh_->type("echo \"[st\"=$?]\r");
    EXPECT_TRUE(sh_->expect("[st=" + std::to_string(status) + "]")) << sh_->unread();
    ASSERT_TRUE(sh_->expect(kShellPrompt)) << sh_->unread();
  }
  static constexpr const char *kShellPrompt = "PS1> ";
  TempDir dir_;
  std::unique_ptr<PtyProcess> sh_;
};

TEST_P(QuerantRealShell, EveryKindAsksAgainAtEachReturnAndTakesNoTypedAhead) {
  start();
  PtyProcess &sh = *sh_;
  int shift = 0;  // the moments rotate from shell to shell
  while (std::string(kRealShells[shift].name) != GetParam().name) ++shift;
  for (size_t i = 0; i < sizeof kJobKinds / sizeof kJobKinds[0]; ++i) {
    const JobKind &kind = kJobKinds[i];
    const int moment = int(i + shift) % 3;
    static const char *const moments[] = {" typing, fg", " before, bg, fg", " typing, kill -CONT, fg"};
    SCOPED_TRACE(std::string(kind.name) + moments[moment]);
    std::string line = command(kind);
    if (moment == 1) {
      // Stopped before querant starts: what runs it stops itself first.
      const size_t run = line.find("\"$Q\"");
      line.insert(run, "sh -c 'kill -TSTP $$; exec \"$0\" \"$@\"' ");
      sh.type(line + "\r");
    } else {
      sh.type(line + "\r");
      ASSERT_TRUE(sh.expect(kind.shown)) << sh.unread();
      sh.type(kind.before);
      sh.send_suspend();
    }
    ASSERT_TRUE(sh.expect(kShellPrompt)) << sh.unread();
    if (moment != 0) {
      // Stopped by Ctrl+Z, querant is found by its name; stopped before it
      // starts, only once it runs.
      const pid_t stopped = moment == 2 ? velo_test::WaitForDescendant(getpid(), "querant") : 0;
      const long switches = stopped != 0 ? velo_test::VoluntarySwitches(stopped) : -1;
      sh.type(moment == 1 ? "bg\r" : "kill -CONT %1\r");
      ASSERT_TRUE(sh.expect(kShellPrompt)) << sh.unread();
      // Going on in the background, it reads and stops again. A `fg` typed
      // before the shell has seen that stop finds a job it takes for
      // running: the shell gives it the terminal without continuing it.
      const pid_t querant = velo_test::WaitForDescendant(getpid(), "querant");
      ASSERT_TRUE(velo_test::WaitStopped(querant, switches)) << "querant goes on in the background";
      sh.type(":\r");
      ASSERT_TRUE(sh.expect(kShellPrompt)) << sh.unread();
    }
    sh.type("fg\r" + std::string(kind.before) + "\r");
    ASSERT_TRUE(sh.expect(kind.shown)) << "not asked again: " << sh.unread();
    if (std::string(kind.name) == "password") {
      EXPECT_FALSE(sh.echo_on()) << "the password's question asks with echo on";
    }
    sh.type(std::string(kind.answer) + "\r");
    expect_status(kind.status);
    bool exists = false;
    const std::string written = TempDir::read(dir_.file(kind.name), &exists);
    EXPECT_EQ(exists, kind.written != nullptr);
    if (kind.written) {
      EXPECT_EQ(written, kind.written);
    }
  }
  EXPECT_EQ(sh.output().find(kJobKinds[2].answer), std::string::npos) << "the password was shown";
  sh.type("exit\r");
  sh.wait();
}

TEST_P(QuerantRealShell, EndingSignalAfterAReturnEndsItAndGivesEchoBack) {
  start();
  PtyProcess &sh = *sh_;
  const JobKind &kind = kJobKinds[2];  // the password
  // dash, which sets no setting of its own at its prompt, shows the one
  // querant left: every signal there; elsewhere those the shell sends.
  const bool dash = std::string(GetParam().name) == "dash";
  std::vector<int> signals = {SIGINT, SIGTERM, SIGHUP};
  if (dash) signals.insert(signals.end(), {SIGQUIT, SIGALRM, SIGUSR1});
  for (int sig : signals) {
    SCOPED_TRACE(sigabbrev_np(sig));
    sh.type(command(kind) + "\r");
    ASSERT_TRUE(sh.expect(kind.shown)) << sh.unread();
    sh.type("zq3x");  // typed unseen, then the stop: never the shell's
    sh.send_suspend();
    ASSERT_TRUE(sh.expect(kShellPrompt)) << sh.unread();
    sh.type("fg\r");
    ASSERT_TRUE(sh.expect(kind.shown)) << sh.unread();
    sh.type("zq4x");
    const pid_t querant = velo_test::WaitForDescendant(getpid(), "querant");
    ASSERT_TRUE(velo_test::WaitInSyscall(querant, SYS_ppoll)) << "querant does not wait";
    kill(querant, sig);
    EXPECT_TRUE(velo_test::WaitUntilGone(querant)) << "the signal does not end the wait";
    expect_status(128 + sig);
    if (dash) {
      EXPECT_TRUE(sh.echo_on()) << "the terminal is left without echo";
    }
    bool exists = true;
    TempDir::read(dir_.file(kind.name), &exists);
    EXPECT_FALSE(exists);
  }
  EXPECT_EQ(sh.output().find("zq3x"), std::string::npos) << "what was typed unseen reached the shell";
  EXPECT_EQ(sh.output().find("zq4x"), std::string::npos) << "what was typed unseen reached the shell";
  sh.type("exit\r");
  sh.wait();
}

INSTANTIATE_TEST_SUITE_P(, QuerantRealShell, testing::ValuesIn(installed_shells()),
                         [](const testing::TestParamInfo<RealShell> &info) { return info.param.name; });
