// querant on a pseudo-terminal, as a user at a shell sees it: each kind asks,
// the answer reaches the output file and the exit status, the password is
// never shown, and the terminal is left as it was found.
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <string.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cctype>
#include <memory>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "prompt_exit.h"
#include "support/proc_state.h"
#include "support/pty.h"
#include "support/tempdir.h"

using velo_test::PtyProcess;
using velo_test::TempDir;

namespace {

struct Step {
  const char *expect;  // text to wait for
  const char *type;    // then typed; null: Ctrl-D
};

struct Session {
  const char *name;
  std::vector<std::string> args;  // "OUT" stands for the output file
  std::vector<Step> steps;
  int status;
  const char *written;  // null: no output file expected
};

const Session kSessions[] = {
    {"text default", {"text", "-prompt", "Name?", "-default", "bob", "-outfile", "OUT"},
     {{"Name? [bob] ", "\n"}}, PROMPT_EXIT_OK, "bob"},
    {"text typed", {"text", "-prompt", "Name?", "-outfile", "OUT"}, {{"Name? ", "alice smith\n"}}, PROMPT_EXIT_OK,
     "alice smith"},
    {"text multi-line",
     {"text", "-prompt", "Notes:", "-multi_line", "-outfile", "OUT"},
     {{"only \".\".)\r\n", "one\n"}, {"one\r\n", "two\n"}, {"two\r\n", ".\n"}}, PROMPT_EXIT_OK, "one\ntwo"},
    {"text end of input", {"text", "-prompt", "Name?", "-outfile", "OUT"}, {{"Name? ", nullptr}}, PROMPT_EXIT_ABORT,
     nullptr},
    {"file", {"file", "-prompt", "Which?", "-pattern", "*.c", "-outfile", "OUT"},
     {{"Which? (in ., matching *.c) ", "x.c\n"}}, PROMPT_EXIT_OK, "x.c"},
    // Enter without a default answers the empty name, as OK on the dialog's empty field.
    {"file, Enter", {"file", "-prompt", "Which?", "-outfile", "OUT"},
     {{"Which? (in ., matching *) ", "\n"}}, PROMPT_EXIT_OK, ""},
    {"file in a directory", {"file", "-prompt", "Which?", "-directory", "/etc", "-outfile", "OUT"},
     {{"Which? (in /etc, matching *) ", "hosts\n"}}, PROMPT_EXIT_OK, "hosts"},
    {"list one",
     {"list", "-prompt", "Pick one", "-items", "alpha,beta", "-outfile", "OUT"},
     {{"  1) alpha\r\n  2) beta\r\nNumber: ", "3\n"},
      {"from 1 to 2: 3", "1 2\n"},
      {"Choose one item.", "2\n"}},
     PROMPT_EXIT_OK, "beta\n"},
    {"list several",
     {"list", "-prompt", "Pick", "-items", "alpha,beta,gamma", "-choices", "-outfile", "OUT"},
     {{"commas: ", "3, 1\n"}}, PROMPT_EXIT_OK, "alpha\ngamma\n"},
    {"proceed default", {"proceed", "-prompt", "Go on?"}, {{"Go on? [Proceed/abort] ", "\n"}}, PROMPT_EXIT_OK,
     nullptr},
    {"proceed abort", {"proceed", "-prompt", "Go on?", "-type", "warning"},
     {{"Warning: Go on? [Proceed/abort] ", "maybe\n"}, {"proceed or abort.", "AB\n"}}, PROMPT_EXIT_ABORT, nullptr},
    {"yes_no yes", {"yes_no", "-prompt", "Sure?"}, {{"Sure? [Yes/no/abort] ", "y\n"}}, PROMPT_EXIT_OK, nullptr},
    {"yes_no no", {"yes_no", "-prompt", "Sure?", "-default", "a"}, {{"[yes/no/Abort] ", "No\n"}}, PROMPT_EXIT_NO,
     nullptr},
    {"yes_no end of input", {"yes_no", "-prompt", "Sure?"}, {{"Sure? ", nullptr}}, PROMPT_EXIT_ABORT, nullptr},
};

void PrintTo(const Session &s, std::ostream *out) { *out << s.name; }

}  // namespace

class QuerantTerminalSession : public testing::TestWithParam<Session> {};

TEST_P(QuerantTerminalSession, AsksAndAnswers) {
  const Session &s = GetParam();
  TempDir dir;
  std::string out = dir.file("answer");
  std::vector<std::string> args = s.args;
  for (auto &a : args)
    if (a == "OUT") a = out;
  PtyProcess p(QUERANT_PATH, args);
  ASSERT_TRUE(p.started());
  for (const Step &step : s.steps) {
    ASSERT_TRUE(p.expect(step.expect)) << p.output();
    if (step.type) {
      p.type(step.type);
    } else {
      p.send_eof();
    }
  }
  EXPECT_EQ(p.wait(), s.status) << p.output();
  bool exists = false;
  std::string written = TempDir::read(out, &exists);
  EXPECT_EQ(exists, s.written != nullptr);
  if (s.written) {
    EXPECT_EQ(written, s.written);
  }
}

INSTANTIATE_TEST_SUITE_P(, QuerantTerminalSession, testing::ValuesIn(kSessions),
                         [](const testing::TestParamInfo<Session> &info) {
                           std::string name = info.param.name;
                           for (char &c : name)
                             if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                           return name;
                         });

// A password question on a fresh terminal, waiting with echo off.
class PasswordSession {
 public:
  explicit PasswordSession(const std::string &outfile, const velo_test::RunOptions &options = {})
      : p_(QUERANT_PATH, {"password", "-prompt", "Password:", "-outfile", outfile}, options) {
    waiting_ = p_.expect("Password: ") && !p_.echo_on();
  }
  bool waiting() const { return waiting_; }
  PtyProcess &operator*() { return p_; }
  PtyProcess *operator->() { return &p_; }

 private:
  PtyProcess p_;
  bool waiting_;
};

TEST(QuerantTerminal, PasswordIsNotEchoed) {
  TempDir dir;
  PasswordSession p(dir.file("pw"));
  ASSERT_TRUE(p.waiting()) << p->output();
  p->type("s3cret\n");
  EXPECT_EQ(p->wait(), 0) << p->output();
  EXPECT_EQ(p->output().find("s3cret"), std::string::npos) << p->output();
  EXPECT_EQ(TempDir::read(dir.file("pw")), "s3cret");
}

// Every signal whose default action ends a process, and that can be
// caught, while the question is asked ends querant by that signal, the
// terminal echoing again, no file written: with a password partly typed
// (SIGINT as Ctrl-C typed there, the others sent by another process), of
// which nothing is left for the shell's next read; and SIGINT, SIGTERM,
// SIGHUP and SIGQUIT also while a long question is still being shown and
// the terminal takes no more of it (its output stopped with Ctrl-S, which
// Ctrl-C itself would restart), the controlling terminal or, in a session
// without one, standard error: the question does not wait for the screen.
struct SignalCase {
  int signal;
  bool stopped;  // output stopped while the question is shown, else a password typed
  bool controlling = true;  // the terminal is querant's controlling one
};

std::string signal_name(int sig) {
  if (sig >= SIGRTMIN) return "RTMIN_" + std::to_string(sig - SIGRTMIN);
  return sigabbrev_np(sig);
}

void PrintTo(const SignalCase &c, std::ostream *out) {
  *out << signal_name(c.signal) << (c.stopped ? "_output_stopped" : "_password_typed")
       << (c.controlling ? "" : "_not_controlling");
}

class QuerantTerminalSignal : public testing::TestWithParam<SignalCase> {
 protected:
  // SIGQUIT's default action dumps core, and so do others: not here.
  void SetUp() override {
    getrlimit(RLIMIT_CORE, &cores_);
    struct rlimit none = {0, cores_.rlim_max};
    setrlimit(RLIMIT_CORE, &none);
  }
  void TearDown() override { setrlimit(RLIMIT_CORE, &cores_); }

 private:
  struct rlimit cores_ = {};
};

TEST_P(QuerantTerminalSignal, EndsTheQuestionByItAndRestoresEcho) {
  const SignalCase &c = GetParam();
  TempDir dir;
  std::unique_ptr<PasswordSession> password;
  std::unique_ptr<PtyProcess> list;
  PtyProcess *p;
  pid_t querant;
  if (c.stopped) {
    std::string items;
    for (int i = 0; i < 20000; ++i) items += "item" + std::to_string(100000 + i) + ",";
    const std::string dfile = dir.write("items", items);
    std::vector<std::string> args = {"list", "-prompt", "Pick", "-dfile", dfile, "-outfile", dir.file("pw")};
    if (c.controlling) {
      list.reset(new PtyProcess(QUERANT_PATH, args));
    } else {
      args.insert(args.begin(), {"-w", QUERANT_PATH});
      list.reset(new PtyProcess("/usr/bin/setsid", args));
    }
    p = list.get();
    ASSERT_TRUE(p->expect("item100000")) << p->output();
    p->send_stop();
    querant = velo_test::WaitForDescendant(getpid(), "querant");
    ASSERT_TRUE(velo_test::WaitInSyscall(querant, SYS_ppoll)) << "querant does not wait for the screen";
  } else {
    // The sanitizers' own handlers of the faults stand aside, as in a
    // build that ships: those signals are left to the default there.
    const char *asan = getenv("ASAN_OPTIONS");
    velo_test::RunOptions options;
    options.set_env = {std::string("ASAN_OPTIONS=") + (asan ? asan : "") +
                       ":handle_segv=0:handle_sigbus=0:handle_sigfpe=0"};
    password.reset(new PasswordSession(dir.file("pw"), options));
    p = &**password;
    ASSERT_TRUE(password->waiting()) << p->output();
    querant = p->pid();
    p->type("half");
    p->wait_typed();
  }
  if (c.signal == SIGINT && !c.stopped)
    p->send_interrupt();
  else
    kill(querant, c.signal);
  if (c.stopped) {
    EXPECT_TRUE(velo_test::WaitUntilGone(querant)) << "the signal waits for the screen";
    p->type("\x11");  // the output goes on: setsid's word on how querant ended
  }
  if (c.controlling) {
    EXPECT_EQ(p->wait(30000), -1) << p->unread();
    EXPECT_EQ(p->signal(), c.signal);
  } else {
    // setsid -w ends with querant's wait status, the signal's number.
    EXPECT_EQ(p->wait(30000), c.signal) << p->unread();
  }
  EXPECT_TRUE(p->echo_on());
  if (!c.stopped) {
    EXPECT_EQ(p->next_read(), "\n") << "the password typed is left for the shell";
  }
  bool exists = true;
  TempDir::read(dir.file("pw"), &exists);
  EXPECT_FALSE(exists);
}

std::vector<SignalCase> signal_cases() {
  std::vector<SignalCase> cases;
  for (int sig : {SIGHUP, SIGINT, SIGQUIT, SIGILL, SIGTRAP, SIGABRT, SIGBUS, SIGFPE, SIGUSR1,
                  SIGSEGV, SIGUSR2, SIGPIPE, SIGALRM, SIGTERM, SIGSTKFLT, SIGXCPU, SIGXFSZ,
                  SIGVTALRM, SIGPROF, SIGIO, SIGPWR, SIGSYS})
    cases.push_back({sig, false});
  for (int sig = SIGRTMIN; sig <= SIGRTMAX; ++sig) cases.push_back({sig, false});
  for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) cases.push_back({sig, true});
  for (int sig : {SIGINT, SIGTERM}) cases.push_back({sig, true, false});
  return cases;
}

// Without a controlling terminal (a session of its own) querant asks on the
// terminal its standard input and error are: echo is off while the
// password is typed, and on again once it is in.
TEST(QuerantTerminal, PasswordOnATerminalNotControlling) {
  TempDir dir;
  PtyProcess p("/usr/bin/setsid", {"-w", QUERANT_PATH, "password", "-prompt", "Password:", "-outfile",
                                   dir.file("pw")});
  ASSERT_TRUE(p.expect("Password: ")) << p.output();
  const pid_t querant = velo_test::WaitForDescendant(getpid(), "querant");
  ASSERT_TRUE(velo_test::WaitInSyscall(querant, SYS_ppoll)) << "querant does not wait";
  EXPECT_FALSE(p.echo_on());
  p.type("s3cret\n");
  EXPECT_EQ(p.wait(), PROMPT_EXIT_OK) << p.output();
  EXPECT_EQ(TempDir::read(dir.file("pw")), "s3cret");
  EXPECT_TRUE(p.echo_on());
}

// The signals whose default is not to end a process leave the question
// asking: the password typed after them is the answer, whole, and the
// terminal echoes again once it is in.
TEST(QuerantTerminal, SignalsThatDoNotEndAProcessLeaveTheQuestion) {
  TempDir dir;
  PasswordSession p(dir.file("pw"));
  ASSERT_TRUE(p.waiting()) << p->output();
  p->type("half");
  for (int sig : {SIGCHLD, SIGURG, SIGWINCH, SIGCONT}) p->kill_with(sig);
  p->type("way\n");
  EXPECT_EQ(p->wait(), PROMPT_EXIT_OK) << p->output();
  EXPECT_EQ(TempDir::read(dir.file("pw")), "halfway");
  EXPECT_TRUE(p->echo_on());
}

INSTANTIATE_TEST_SUITE_P(, QuerantTerminalSignal, testing::ValuesIn(signal_cases()),
                         [](const testing::TestParamInfo<SignalCase> &info) {
                           std::ostringstream name;
                           PrintTo(info.param, &name);
                           return name.str();
                         });

// A password question stopped with Ctrl-Z at an interactive shell: while
// it is stopped the terminal echoes what is typed at the shell (which may
// not set it back itself), and after `fg` the password typed is not shown
// (a shell may have set echo on meanwhile) and is the answer. Put in the
// background with `bg`, querant leaves the terminal to the shell, stopped
// again as any job that reads the terminal, and a signal that ends it
// (sent with the SIGCONT a shell's `kill` adds for a stopped job) ends it
// there at once, the terminal's setting left to the shell. Part of a
// password typed before a stop that another process sends (Ctrl-Z has the
// terminal drop it) is not left for the shell either.
struct StopCase {
  const char *shell;  // with job control
  int signal;         // sent once in the background; 0: `fg` and the password
  bool sent = false;  // the stop sent with kill, part of the password typed before
};

void PrintTo(const StopCase &c, std::ostream *out) {
  *out << c.shell << (c.sent ? "_sent" : "") << (c.signal ? std::string("_bg_") + sigabbrev_np(c.signal) : "_fg");
}

class QuerantPasswordStopped : public testing::TestWithParam<StopCase> {};

TEST_P(QuerantPasswordStopped, GivesTheTerminalBackAndTakesItAgain) {
  const StopCase &c = GetParam();
  TempDir dir;
  velo_test::RunOptions options;
  options.set_env = {"PS1=$ ", "ENV=", "TERM=xterm"};
  std::vector<std::string> args = {"-i"};
  if (std::string(c.shell) == "bash") args = {"--norc", "--noprofile", "-i"};
  PtyProcess sh(std::string("/bin/") + c.shell, args, options);
  ASSERT_TRUE(sh.expect("$ ")) << sh.output();
  sh.type(std::string(QUERANT_PATH) + " password -prompt Pw: -outfile " + dir.file("pw") + "\n");
  ASSERT_TRUE(sh.expect("Pw: ")) << sh.output();
  const pid_t querant = velo_test::WaitForDescendant(getpid(), "querant");
  ASSERT_TRUE(velo_test::WaitInSyscall(querant, SYS_ppoll)) << "querant does not wait";
  if (c.sent) {
    sh.type("half");
    sh.wait_typed();
    kill(querant, SIGTSTP);
  } else {
    sh.type("\x1a");  // Ctrl-Z
  }
  ASSERT_TRUE(sh.expect("Stopped")) << sh.unread();
  ASSERT_TRUE(sh.expect("$ ")) << sh.unread();
  sh.type("echo shown\n");
  EXPECT_TRUE(sh.expect("echo shown")) << "the shell's line was not echoed: " << sh.unread();
  if (c.signal) {
    const long switches = velo_test::VoluntarySwitches(querant);
    sh.type("bg\n");
    ASSERT_TRUE(velo_test::WaitStopped(querant, switches)) << "querant goes on in the background";
    kill(querant, c.signal);
    kill(querant, SIGCONT);
    EXPECT_TRUE(velo_test::WaitUntilGone(querant)) << "querant did not end";
    sh.type("wait %1; echo \"st=$?\"\n");
    EXPECT_TRUE(sh.expect("st=" + std::to_string(128 + c.signal))) << sh.unread();
  } else {
    sh.type("fg\n");
    ASSERT_TRUE(velo_test::WaitInSyscall(querant, SYS_ppoll)) << "querant does not go on";
    sh.type("s3cret\n");
    EXPECT_TRUE(velo_test::WaitUntilGone(querant)) << sh.unread();
    EXPECT_EQ(TempDir::read(dir.file("pw")), "s3cret");
  }
  sh.type("exit\n");
  sh.wait();
  EXPECT_EQ(sh.output().find("s3cret"), std::string::npos) << sh.output();
  EXPECT_EQ(sh.output().find("half"), std::string::npos) << sh.output();
}

const StopCase kStopCases[] = {
    {"dash", 0},       {"bash", 0},       {"dash", SIGUSR1}, {"dash", SIGTERM},
    {"dash", SIGINT},  {"bash", SIGUSR1}, {"bash", SIGHUP},  {"bash", 0, true},
};

INSTANTIATE_TEST_SUITE_P(, QuerantPasswordStopped, testing::ValuesIn(kStopCases),
                         [](const testing::TestParamInfo<StopCase> &info) {
                           std::ostringstream name;
                           PrintTo(info.param, &name);
                           return name.str();
                         });

// Ctrl-C at a question ends querant by SIGINT, as it ends any program that
// does not catch it, so that the shell that ran it stops there.
TEST(QuerantTerminal, InterruptEndsTheQuestionBySigint) {
  PtyProcess p(QUERANT_PATH, {"yes_no", "-prompt", "Sure?"});
  ASSERT_TRUE(p.expect("Sure? "));
  p.send_interrupt();
  EXPECT_EQ(p.wait(), -1) << p.output();
  EXPECT_EQ(p.signal(), SIGINT);
}

// Escape sequences in the caller's texts reach the terminal escaped, never
// raw: a prompt cannot retitle the window or hide the question.
TEST(QuerantTerminal, ControlCharactersAreShownEscaped) {
  TempDir dir;
  PtyProcess p(QUERANT_PATH, {"list", "-prompt", "\x1b]0;owned\x07Pick\x1b[8m", "-items",
                              "plain,\x1b[2Jwiped", "-outfile", dir.file("out")});
  ASSERT_TRUE(p.expect("Number: ")) << p.output();
  p.type("2\n");
  EXPECT_EQ(p.wait(), PROMPT_EXIT_OK) << p.output();
  EXPECT_EQ(p.output().find('\x1b'), std::string::npos) << p.output();
  EXPECT_EQ(p.output().find('\x07'), std::string::npos) << p.output();
  EXPECT_NE(p.output().find("^[]0;owned^GPick^[[8m"), std::string::npos) << p.output();
  EXPECT_NE(p.output().find("2) ^[[2Jwiped"), std::string::npos) << p.output();
  // The answer is the item itself, unescaped.
  EXPECT_EQ(TempDir::read(dir.file("out")), "\x1b[2Jwiped\n");

  PtyProcess text(QUERANT_PATH, {"text", "-prompt", "Name?", "-default", "a\x1b[1mb",
                                 "-outfile", dir.file("out")});
  ASSERT_TRUE(text.expect("Name? [a^[[1mb] ")) << text.output();
  text.type("\n");
  EXPECT_EQ(text.wait(), PROMPT_EXIT_OK) << text.output();
  EXPECT_EQ(TempDir::read(dir.file("out")), "a\x1b[1mb");
}

// A NUL byte cannot be part of an answer that is a C string: it is refused
// and the question asked again.
TEST(QuerantTerminal, AnswerWithANulByteIsAskedAgain) {
  TempDir dir;
  PtyProcess p(QUERANT_PATH, {"text", "-prompt", "Name?", "-outfile", dir.file("out")});
  ASSERT_TRUE(p.expect("Name? ")) << p.output();
  p.type(std::string("ab\0cd\n", 6));
  ASSERT_TRUE(p.expect("cannot hold a NUL character.\r\nName? ")) << p.output();
  p.type("ok\n");
  EXPECT_EQ(p.wait(), PROMPT_EXIT_OK) << p.output();
  EXPECT_EQ(TempDir::read(dir.file("out")), "ok");
}
