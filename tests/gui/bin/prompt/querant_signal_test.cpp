// querant under SIGINT, SIGTERM, SIGHUP and SIGQUIT at each moment of a
// question: from its first instant, while it asks, as the answer's write
// begins and at its last step; on every surface (the terminal, the Motif
// dialog, the remote client, an answer typed on standard input or taken
// from a -dfile, a question of each kind on a terminal) and both ways a
// file takes an answer (a new file renamed onto the caller's own, the
// in-place write into another account's file). querant ends by the signal
// itself, so that a shell running it stops its script on Ctrl+C as it does
// for any program interrupted; the file then holds the old answer whole
// when the signal came before the answer was accepted and the new one
// whole when it came during the write, its owner, group, mode, inode and
// links as they were, and nothing else is left in its directory. The
// moments inside the write are reached exactly: querant is held at the
// system call that begins or ends it while the signal is sent.
#include <gtest/gtest.h>

// After gtest, whose names X11's macros (None) would otherwise replace.
#include <X11/Xlib.h>
#include <fcntl.h>
#include <signal.h>
#include <string.h>
#include <sys/inotify.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "querant.h"
#include "querant_run.h"
#include "remote_client.h"
#include "support/child_process.h"
#include "support/proc_state.h"
#include "support/process.h"
#include "support/pty.h"
#include "support/second_account.h"
#include "support/skip.h"
#include "support/syscall_fault.h"
#include "support/tempdir.h"
#include "support/wait.h"
#include "support/xdrive.h"
#include "support/xvfb.h"

using querant_test::facts;
using querant_test::listing;
using velo_test::TempDir;

namespace {

constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};
const char kOld[] = "old answer";

std::string signal_name(int sig) { return std::string("SIG") + sigabbrev_np(sig); }

// SIGQUIT's default action dumps core: not here.
void no_core_files() {
  struct rlimit none = {0, 0};
  setrlimit(RLIMIT_CORE, &none);
}

// A long answer, its bytes not all alike, so that a mix of two would show.
std::string long_answer(size_t size) {
  std::string answer(size, 'n');
  for (size_t at = 4095; at < size; at += 65536) answer[at] = 'N';
  return answer;
}

// How a file takes the answer: the caller's own (mode 0640) replaced by a
// new file renamed onto it, or another account's (0666) written in place.
// A password's in place is the caller's own (0600) with a second link
// elsewhere.
enum class Way { kReplaced, kInPlace };

struct Target {
  Target(Way way, const velo_test::Account &other, bool password = false)
      : in_place(way == Way::kInPlace) {
    path = dir.write("answer", kOld);
    EXPECT_EQ(chmod(path.c_str(), password ? 0600 : in_place ? 0666 : 0640), 0);
    if (in_place && password) {
      EXPECT_EQ(link(path.c_str(), aside.file("link").c_str()), 0);
    } else if (in_place) {
      EXPECT_EQ(chown(path.c_str(), other.uid, other.gid), 0);
    }
    before = facts(path);
  }
  bool in_place;
  TempDir dir, aside;
  std::string path;
  std::string before;
};

// What a file holds, for a message: the answers are long.
std::string described(const std::string &got, const std::string &fresh) {
  if (got == kOld) return "the old answer";
  if (got == fresh) return "the new answer";
  return "a mix of " + std::to_string(got.size()) + " bytes";
}

// querant ended by the signal, the file holding the new answer whole when
// `written`, else the old one untouched, and nothing beside it.
void expect_ended_by(int sig, int status, int signal, const Target &target,
                     const std::string &fresh, bool written, const std::string &err = "") {
  EXPECT_EQ(signal, sig) << "status " << status << "\n" << err.substr(0, 2000);
  std::string got = TempDir::read(target.path);
  EXPECT_EQ(described(got, fresh), written ? "the new answer" : "the old answer");
  if (!written) {
    EXPECT_EQ(facts(target.path), target.before);
  } else {
    // In place everything stays; replaced, the mode stays and the owner is the caller.
    std::string expected = target.before;
    if (!target.in_place) expected = expected.substr(0, expected.find(" inode"));
    EXPECT_EQ(facts(target.path).substr(0, expected.size()), expected);
  }
  EXPECT_EQ(listing(target.dir.path()), std::vector<std::string>{"answer"});
}

// The steps of the write querant is held at: its first (the new file made
// beside the answer's, with no name yet where the file system allows, or
// the file to be written in place opened) and its last (the new file
// renamed onto the answer's name, or the file written in place flushed).
enum class Step { kBegins, kEnds };

// Holds querant at that step of the write, once, and runs act(its pid)
// there: the signals it then sends are certain to come during the write.
// Only querant is held, not the shells and tools around it. With
// `remote`, querant first writes its request for the remote client as it
// writes a replaced answer (a new file flushed and renamed into place):
// that write's call is let through.
std::unique_ptr<velo_test::SyscallHold> hold_the_write(Way way, Step step,
                                                       std::function<void(pid_t)> act,
                                                       bool remote = false) {
  long call = SYS_openat;
  std::optional<velo_test::SyscallArg> flags;
  if (step == Step::kBegins) {
    // Only querant's own open: the hold's thread opens files too.
    unsigned long opened = way == Way::kReplaced
                               ? O_TMPFILE | O_WRONLY | O_CLOEXEC
                               : O_RDWR | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | O_NOFOLLOW;
    flags = velo_test::SyscallArg{2, opened};
  } else {
    call = way == Way::kReplaced ? SYS_renameat : SYS_fsync;
  }
  // The request's own call comes first (its new file is made in the folder
  // its path names, from the working directory: not counted).
  const int skip = remote && step == Step::kEnds ? 1 : 0;
  auto seen = std::make_shared<std::atomic<int>>(0);
  return std::make_unique<velo_test::SyscallHold>(
      call,
      [act, seen, call, skip](const velo_test::HeldCall &held) {
        // A file opened in the directory the walk holds, not one named from
        // the working directory.
        if (call == SYS_openat && int(held.args[0]) == AT_FDCWD) return;
        if (velo_test::ProcessName(held.pid) == "querant" && seen->fetch_add(1) == skip)
          act(held.pid);
      },
      flags);
}

// A descriptor that turns readable once `fire` is called.
class Trigger {
 public:
  Trigger() {
    if (pipe2(ends_, O_CLOEXEC) != 0) ends_[0] = ends_[1] = -1;
  }
  ~Trigger() {
    close(ends_[0]);
    close(ends_[1]);
  }
  Trigger(const Trigger &) = delete;
  Trigger &operator=(const Trigger &) = delete;
  int fd() const { return ends_[0]; }
  void fire() const { (void)!write(ends_[1], "x", 1); }

 private:
  int ends_[2];
};

// A descriptor that turns readable when a directory gets a name renamed
// into it: querant's request for the remote client, in place.
class RequestWatch {
 public:
  explicit RequestWatch(const std::string &dir) : fd_(inotify_init1(IN_CLOEXEC | IN_NONBLOCK)) {
    inotify_add_watch(fd_, dir.c_str(), IN_MOVED_TO);
  }
  ~RequestWatch() { close(fd_); }
  RequestWatch(const RequestWatch &) = delete;
  RequestWatch &operator=(const RequestWatch &) = delete;
  int fd() const { return fd_; }

 private:
  int fd_;
};

// Presses Return in a dialog until `done` says the answer was taken (a key
// that comes while the dialog is still being set up may be lost).
void answer_with_return(Display *display, Window window, const std::function<bool()> &done) {
  velo_test::FocusWindow(display, window);
  XSync(display, False);
  for (int press = 0; press < 10 && !done(); ++press) {
    velo_test::PressKey(display, "Return");
    XSync(display, False);
    velo_test::Wait("the answer taken", 3000).every(5).quiet().until(done);
  }
}

// ---------------------------------------------------------------------
// A script's questions: a shell loop of three, interrupted at the first.

enum class Surface { kTerminal, kMotif, kRemote };
enum class Moment { kStart, kAsking, kWriteBegins, kWriteEnds };

const char *surface_name(Surface s) {
  return s == Surface::kTerminal ? "terminal" : s == Surface::kMotif ? "motif" : "remote";
}
const char *moment_name(Moment m) {
  switch (m) {
    case Moment::kStart: return "start";
    case Moment::kAsking: return "asking";
    case Moment::kWriteBegins: return "write_begins";
    case Moment::kWriteEnds: return "write_ends";
  }
  return "";
}

struct ScriptRow {
  Surface surface;
  Moment moment;
  int signal;
};

std::string row_name(const ScriptRow &row) {
  return std::string(surface_name(row.surface)) + "_" + moment_name(row.moment) + "_" +
         signal_name(row.signal);
}
void PrintTo(const ScriptRow &row, std::ostream *out) { *out << row_name(row); }

// Three questions, each with its own answer's file, in a bash script as a
// user writes one: "asked<i>" tells how far it got, "statuses" what it saw.
const char kScript[] = R"sh(for i in 1 2 3; do
  : > "$D/asked$i"
  "$Q" text -prompt "Question $i?" -default "new answer" -outfile "$D/answer$i" $G
  echo "$i $?" >> "$D/statuses"
done)sh";

class QuerantSignalStopsTheScript : public testing::TestWithParam<ScriptRow> {};

// The script runs on a terminal. SIGINT comes as a user sends it, Ctrl+C
// typed there, which reaches the foreground job (the shell and querant);
// a shell that sees its job end by SIGINT stops the script, one that sees
// it exit goes on to the next question. The other signals are sent to
// querant alone (kill, a timeout): the script sees 128 + the signal's
// number, as for any program that ends by it, never the Abort status 2.
void stops_the_script(const ScriptRow &row) {
  no_core_files();
  TempDir dir;
  for (const char *n : {"1", "2", "3"}) dir.write(std::string("answer") + n, kOld);
  const std::string request = dir.file("request");
  velo_test::RunOptions options;
  options.set_env = {std::string("Q=") + QUERANT_PATH, "D=" + dir.path(),
                     std::string("G=") + (row.surface == Surface::kMotif ? "-prefer_gui" : "")};
  if (row.surface == Surface::kRemote)
    options.set_env.insert(options.set_env.end(), {"KS_WEB_GUI=1", "IREQ_REQUEST_FILENAME=" + request,
                                                   "IREQ_REQUEST_TIMEOUT=60"});
  std::atomic<velo_test::PtyProcess *> terminal{nullptr};
  std::atomic<bool> acted{false};
  auto act = [&](pid_t querant) {
    if (acted.exchange(true)) return;
    if (row.signal == SIGINT) {
      terminal.load()->send_interrupt();
    } else {
      kill(querant, row.signal);
    }
  };
  bool writing = row.moment == Moment::kWriteBegins || row.moment == Moment::kWriteEnds;
  std::unique_ptr<velo_test::SyscallHold> hold;
  if (writing) {
    // The write goes on only once the signal has come: the terminal sends
    // Ctrl+C's a little after the key.
    hold = hold_the_write(Way::kReplaced,
                          row.moment == Moment::kWriteBegins ? Step::kBegins : Step::kEnds,
                          [&](pid_t querant) {
                            act(querant);
                            EXPECT_TRUE(velo_test::WaitSignalPending(querant, row.signal));
                          },
                          row.surface == Surface::kRemote);
    ASSERT_TRUE(hold->ok());
  }
  Display *display = nullptr;
  if (row.surface == Surface::kMotif) {
    display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr);
  }
  velo_test::PtyProcess shell("/bin/bash", {"-c", kScript}, options);
  terminal = &shell;
  // The first question's: on every surface it waits for the test before it
  // can end (keys typed, a dialog answered, the client below), so the look
  // cannot find a later one, left waiting for an answer that never comes.
  const pid_t querant = velo_test::WaitForDescendant(getpid(), "querant");
  ASSERT_NE(querant, 0) << shell.output();
  const pid_t bash = velo_test::ParentOf(querant);
  bool later = true;
  TempDir::read(dir.file("asked2"), &later);
  ASSERT_FALSE(later) << "the first question was over before it was found";
  // The remote client answers the first question only, and only when the
  // question gets that far; and only once querant has been found, since an
  // answer there at once could end the question before the look.
  std::unique_ptr<remote_test::Client> client;
  if (row.surface == Surface::kRemote && row.moment != Moment::kStart)
    client.reset(new remote_test::Client(
        request, writing ? "MsgType=Message\nResponse=proceed\nInputText=new answer\n" : ""));
  Window window = 0;
  if (row.surface == Surface::kMotif && row.moment != Moment::kStart) {
    window = velo_test::FindWindowByName(display, "Tarsel Prompt");
    ASSERT_NE(window, 0u);
  }
  switch (row.moment) {
    case Moment::kStart:
      act(querant);
      break;
    case Moment::kAsking:
      if (row.surface == Surface::kTerminal) {
        ASSERT_TRUE(shell.expect("Question 1? [new answer] ")) << shell.output();
      }
      // Read: querant waits for the reply. None in the client's time, and
      // the signal would come at no moment the row names.
      if (row.surface == Surface::kRemote) {
        ASSERT_NE(client->arrived(), "") << "no request came";
      }
      act(querant);
      break;
    case Moment::kWriteBegins:
    case Moment::kWriteEnds:
      if (row.surface == Surface::kTerminal) {
        ASSERT_TRUE(shell.expect("Question 1? [new answer] ")) << shell.output();
        shell.type("\n");
      }
      if (row.surface == Surface::kMotif) answer_with_return(display, window, [&] { return acted.load(); });
      break;
  }
  EXPECT_TRUE(velo_test::WaitUntilGone(querant));
  const std::string statuses = dir.file("statuses");
  if (row.signal == SIGINT) {
    EXPECT_EQ(shell.wait(), -1) << shell.output();
    EXPECT_EQ(shell.signal(), SIGINT) << "the script went on:\n" << TempDir::read(statuses);
    bool exists = true;
    TempDir::read(dir.file("asked2"), &exists);
    EXPECT_FALSE(exists) << "a second question was asked";
  } else {
    velo_test::Wait("the script's first status").every(2).until(
        [&] { return TempDir::read(statuses).find('\n') != std::string::npos; });
    std::string seen = TempDir::read(statuses);
    EXPECT_EQ(seen.substr(0, seen.find('\n')), "1 " + std::to_string(128 + row.signal));
    kill(-bash, SIGKILL);  // the script and its next question
    shell.wait();
  }
  if (row.surface == Surface::kTerminal) {
    EXPECT_TRUE(shell.echo_on());
  }
  EXPECT_EQ(TempDir::read(dir.file("answer1")), writing ? "new answer" : kOld);
  for (const char *n : {"2", "3"}) EXPECT_EQ(TempDir::read(dir.file(std::string("answer") + n)), kOld);
  for (const std::string &name : listing(dir.path()))
    EXPECT_TRUE(name.rfind(".querant.", 0) != 0 && name.find(".~new~") == std::string::npos)
        << "a temporary file was left: " << name;
  EXPECT_TRUE(acted) << "querant was never where the row says";
  if (display) XCloseDisplay(display);
}

TEST_P(QuerantSignalStopsTheScript, AsTheShellSeesIt) {
  const ScriptRow row = GetParam();
  std::unique_ptr<velo_test::Xvfb> x;
  if (row.surface == Surface::kMotif) {
    x.reset(new velo_test::Xvfb);
    ASSERT_TRUE(x->ok());
  }
  velo_test::expect_in_child(row_name(row), [&] { stops_the_script(row); });
}

std::vector<ScriptRow> script_rows() {
  std::vector<ScriptRow> rows;
  for (Surface s : {Surface::kTerminal, Surface::kMotif, Surface::kRemote})
    for (Moment m : {Moment::kStart, Moment::kAsking, Moment::kWriteBegins, Moment::kWriteEnds})
      for (int sig : kSignals) rows.push_back({s, m, sig});
  return rows;
}

INSTANTIATE_TEST_SUITE_P(, QuerantSignalStopsTheScript, testing::ValuesIn(script_rows()),
                         [](const testing::TestParamInfo<ScriptRow> &info) {
                           return row_name(info.param);
                         });

// ---------------------------------------------------------------------
// A long answer, however it comes, both ways of writing it.

// How the answer comes: typed on standard input (no terminal), a -dfile
// default taken with Enter, from the remote client (1 MB each), or a -dfile
// default in the Motif text dialog answered with Return (64 KB: a field
// holding much more takes the toolkit long to fill).
enum class Source { kTyped, kDfile, kRemote, kMotif };

const char *source_name(Source s) {
  switch (s) {
    case Source::kTyped: return "typed";
    case Source::kDfile: return "dfile";
    case Source::kRemote: return "remote";
    case Source::kMotif: return "motif";
  }
  return "";
}

// A row runs each signal in turn (`signal` 0 in the table).
struct AnswerRow {
  Source source;
  Moment moment;  // kAsking, kWriteBegins or kWriteEnds
  Way way;
  int signal;
};

std::string row_name(const AnswerRow &row) {
  return std::string(source_name(row.source)) + "_" + moment_name(row.moment) +
         (row.moment == Moment::kAsking ? ""
          : row.way == Way::kReplaced   ? "_replaced"
                                        : "_in_place") +
         (row.signal ? "_" + signal_name(row.signal) : "");
}
void PrintTo(const AnswerRow &row, std::ostream *out) { *out << row_name(row); }

// A table whose rows write into another account's file.
template <class Row>
class WithSecondAccount : public testing::TestWithParam<Row> {
 protected:
  void SetUp() override {
    std::string why;
    if (!velo_test::second_account(&other, &why)) VELO_SKIP(second_account) << why;
  }
  velo_test::Account other;
};

class QuerantSignalOverALongAnswer : public WithSecondAccount<AnswerRow> {};

std::vector<std::string> text_question(const std::string &out) {
  return {"text", "-prompt", "Which answer?", "-outfile", out};
}

void over_a_long_answer(const AnswerRow &row, const velo_test::Account &other) {
  no_core_files();
  const std::string fresh = long_answer(row.source == Source::kMotif ? 64 << 10 : 1 << 20);
  Target target(row.way, other);
  std::atomic<bool> acted{false};
  auto act = [&](pid_t pid) {
    if (!acted.exchange(true)) kill(pid, row.signal);
  };
  velo_test::RunOptions options;
  options.timeout_ms = velo_test::kHangMs;
  std::unique_ptr<velo_test::SyscallHold> hold;
  if (row.moment == Moment::kAsking) {
    // Standard input's answer is awaited: querant reads it (through an
    // open of its own, in blocks of 64 KiB).
    if (row.source == Source::kTyped || row.source == Source::kDfile)
      hold = std::make_unique<velo_test::SyscallHold>(
          SYS_read,
          [&](const velo_test::HeldCall &held) {
            if (velo_test::ProcessName(held.pid) == "querant" &&
                velo_test::DescriptorTarget(held.pid, held.args[0]).rfind("pipe:", 0) == 0)
              act(held.pid);
          },
          velo_test::SyscallArg{2, 65536});
  } else {
    hold = hold_the_write(row.way, row.moment == Moment::kWriteBegins ? Step::kBegins : Step::kEnds,
                          act, row.source == Source::kRemote);
  }
  if (hold) {
    ASSERT_TRUE(hold->ok());
  }
  TempDir own;
  std::vector<std::string> args = text_question(target.path);
  velo_test::RunResult res;
  switch (row.source) {
    case Source::kTyped:
      options.input = fresh + "\n";
      res = querant_test::run(args, options);
      break;
    case Source::kDfile:
      args.insert(args.end(), {"-dfile", own.write("default", fresh)});
      options.input = "\n";
      res = querant_test::run(args, options);
      break;
    case Source::kRemote: {
      const std::string request = own.file("req.msg");
      RequestWatch asked(own.path());
      if (row.moment == Moment::kAsking) {
        options.signal = row.signal;
        options.signal_armed_by = asked.fd();
      }
      remote_test::Client client(
          request, row.moment == Moment::kAsking
                       ? ""
                       : "MsgType=Message\nResponse=proceed\nInputText=" + fresh + "\n");
      options.set_env = {"KS_WEB_GUI=1", "IREQ_REQUEST_FILENAME=" + request,
                         "IREQ_REQUEST_TIMEOUT=60"};
      res = querant_test::run(args, options);
      break;
    }
    case Source::kMotif: {
      Display *display = XOpenDisplay(nullptr);
      ASSERT_NE(display, nullptr);
      args.insert(args.end(), {"-dfile", own.write("default", fresh), "-prefer_gui"});
      Trigger shown;
      if (row.moment == Moment::kAsking) {
        options.signal = row.signal;
        options.signal_armed_by = shown.fd();
      }
      querant_test::Beside querant(args, options);
      Window window = velo_test::FindWindowByName(display, "Tarsel Prompt");
      EXPECT_NE(window, 0u);
      if (window != 0 && row.moment == Moment::kAsking) shown.fire();
      if (window != 0 && row.moment != Moment::kAsking)
        answer_with_return(display, window, [&] { return acted.load() || querant.ended(); });
      res = querant.result();
      XCloseDisplay(display);
      break;
    }
  }
  EXPECT_FALSE(res.timed_out);
  expect_ended_by(row.signal, res.status, res.signal, target, fresh, row.moment != Moment::kAsking,
                  res.err);
  if (hold) {
    EXPECT_TRUE(acted) << "querant was never where the row says";
  }
}

TEST_P(QuerantSignalOverALongAnswer, EachSignalEndsItWithOneAnswerWhole) {
  const AnswerRow row = GetParam();
  std::unique_ptr<velo_test::Xvfb> x;
  if (row.source == Source::kMotif) {
    x.reset(new velo_test::Xvfb);
    ASSERT_TRUE(x->ok());
  }
  for (int sig : kSignals) {
    AnswerRow one = row;
    one.signal = sig;
    velo_test::expect_in_child(row_name(one), [&] { over_a_long_answer(one, other); });
  }
}

std::vector<AnswerRow> answer_rows() {
  std::vector<AnswerRow> rows;
  for (Source s : {Source::kTyped, Source::kDfile, Source::kRemote, Source::kMotif}) {
    rows.push_back({s, Moment::kAsking, Way::kReplaced, 0});
    for (Moment m : {Moment::kWriteBegins, Moment::kWriteEnds})
      for (Way w : {Way::kReplaced, Way::kInPlace}) rows.push_back({s, m, w, 0});
  }
  return rows;
}

INSTANTIATE_TEST_SUITE_P(, QuerantSignalOverALongAnswer, testing::ValuesIn(answer_rows()),
                         [](const testing::TestParamInfo<AnswerRow> &info) {
                           return row_name(info.param);
                         });

// ---------------------------------------------------------------------
// A question of each kind that writes a file, on a terminal (its
// controlling one, a pseudo-terminal): "OUT" stands for the answer's file,
// "DFILE" for a file holding `dfile`, "PROMPT" for the question.

struct TerminalKind {
  const char *name;
  std::vector<std::string> args;
  std::string dfile;
  bool password;
  const char *ready;  // the end of the question on the screen
  std::string keys;   // typed to answer
  std::string written;
};

// Answers longer than a pipe holds, and questions that show them (the
// default in brackets, the list's items): the terminal carries each whole.
std::vector<TerminalKind> make_terminal_kinds() {
  const std::string fresh = long_answer(80 << 10);
  std::string items, all_items, numbers;
  for (int i = 1; i <= 400; ++i) {
    std::string item = "item" + std::to_string(i) + std::string(200, 'n');
    items += item + ",";
    all_items += item + "\n";
    numbers += std::to_string(i) + (i < 400 ? "," : "\n");
  }
  const std::string password(4000, 'p');  // within a terminal's line
  return {
      {"text", {"text", "-prompt", "PROMPT", "-dfile", "DFILE", "-outfile", "OUT"}, fresh, false,
       "] ", "\n", fresh},
      {"multi_line", {"text", "-prompt", "PROMPT", "-multi_line", "-dfile", "DFILE", "-outfile", "OUT"},
       fresh, false, "keeps the default.)\r\n", ".\n", fresh},
      {"password", {"password", "-prompt", "PROMPT", "-outfile", "OUT"}, "", true, "Which answer? ",
       password + "\n", password},
      {"file", {"file", "-prompt", "PROMPT", "-dfile", "DFILE", "-outfile", "OUT"}, fresh, false, "] ",
       "\n", fresh},
      {"list_one", {"list", "-prompt", "PROMPT", "-dfile", "DFILE", "-outfile", "OUT"}, items, false,
       "Number: ", "2\n", "item2" + std::string(200, 'n') + "\n"},
      {"list_every",
       {"list", "-prompt", "PROMPT", "-choices", "-dfile", "DFILE", "-outfile", "OUT"}, items, false,
       "commas: ", numbers, all_items},
  };
}

const std::vector<TerminalKind> &terminal_kinds() {
  static const std::vector<TerminalKind> kinds = make_terminal_kinds();
  return kinds;
}

// Moments of a question on a terminal before its answer: while a long
// question is still being shown and the terminal takes no more of it
// (output stopped with Ctrl-S), while it waits, with part of an answer
// typed; then the two steps of the write.
enum class AtTerminal { kShown, kWaiting, kTyped, kWriteBegins, kWriteEnds };

const char *at_terminal_name(AtTerminal m) {
  switch (m) {
    case AtTerminal::kShown: return "shown";
    case AtTerminal::kWaiting: return "waiting";
    case AtTerminal::kTyped: return "typed";
    case AtTerminal::kWriteBegins: return "write_begins";
    case AtTerminal::kWriteEnds: return "write_ends";
  }
  return "";
}

// A row runs each signal in turn (`signal` 0 in the table).
struct TerminalRow {
  size_t kind;  // of terminal_kinds()
  AtTerminal moment;
  Way way;
  int signal;
};

bool writes(AtTerminal m) { return m == AtTerminal::kWriteBegins || m == AtTerminal::kWriteEnds; }

std::string row_name(const TerminalRow &row) {
  return std::string(terminal_kinds()[row.kind].name) + "_" + at_terminal_name(row.moment) +
         (!writes(row.moment)         ? ""
          : row.way == Way::kReplaced ? "_replaced"
                                      : "_in_place") +
         (row.signal ? "_" + signal_name(row.signal) : "");
}
void PrintTo(const TerminalRow &row, std::ostream *out) { *out << row_name(row); }

class QuerantSignalAtTheTerminal : public WithSecondAccount<TerminalRow> {};

void at_the_terminal(const TerminalRow &row, const velo_test::Account &other) {
  no_core_files();
  const TerminalKind &kind = terminal_kinds()[row.kind];
  // Only a question longer than the terminal takes while its output is
  // stopped can find querant still showing it.
  const std::string prompt =
      (row.moment == AtTerminal::kShown ? std::string(100000, '.') + " " : "") + "Which answer?";
  Target target(row.way, other, kind.password);
  TempDir own;
  const std::string dfile = own.write("dfile", kind.dfile);
  std::vector<std::string> args = kind.args;
  for (std::string &a : args) a = a == "OUT" ? target.path : a == "DFILE" ? dfile : a == "PROMPT" ? prompt : a;
  std::atomic<bool> acted{false};
  std::unique_ptr<velo_test::SyscallHold> hold;
  if (writes(row.moment)) {
    hold = hold_the_write(row.way,
                          row.moment == AtTerminal::kWriteBegins ? Step::kBegins : Step::kEnds,
                          [&](pid_t pid) {
                            kill(pid, row.signal);
                            acted = true;
                          });
    ASSERT_TRUE(hold->ok());
  }
  velo_test::PtyProcess p(QUERANT_PATH, args);
  const pid_t querant = velo_test::WaitForDescendant(getpid(), "querant");
  ASSERT_NE(querant, 0);
  if (row.moment == AtTerminal::kShown) {
    ASSERT_TRUE(p.expect(std::string(4096, '.'))) << p.output().substr(0, 400);
    p.send_stop();
    ASSERT_TRUE(velo_test::WaitInSyscall(querant, SYS_ppoll)) << "querant does not wait for the screen";
  } else {
    ASSERT_TRUE(p.expect(kind.ready)) << p.unread().substr(0, 400);
    if (row.moment == AtTerminal::kTyped) p.type("1 2");
    if (writes(row.moment)) p.type(kind.keys);
  }
  if (!writes(row.moment)) kill(querant, row.signal);
  int status = p.wait();
  expect_ended_by(row.signal, status, p.signal(), target, kind.written, writes(row.moment),
                  p.unread().substr(0, 400));
  EXPECT_TRUE(p.echo_on());
  if (hold) {
    EXPECT_TRUE(acted) << "querant was never where the row says";
  }
}

TEST_P(QuerantSignalAtTheTerminal, EachSignalEndsItWithOneAnswerWhole) {
  const TerminalRow row = GetParam();
  for (int sig : kSignals) {
    TerminalRow one = row;
    one.signal = sig;
    velo_test::expect_in_child(row_name(one), [&] { at_the_terminal(one, other); });
  }
}

std::vector<TerminalRow> terminal_rows() {
  std::vector<TerminalRow> rows;
  for (size_t k = 0; k < terminal_kinds().size(); ++k) {
    for (AtTerminal m : {AtTerminal::kShown, AtTerminal::kWaiting, AtTerminal::kTyped})
      rows.push_back({k, m, Way::kReplaced, 0});
    for (AtTerminal m : {AtTerminal::kWriteBegins, AtTerminal::kWriteEnds})
      for (Way w : {Way::kReplaced, Way::kInPlace}) rows.push_back({k, m, w, 0});
  }
  return rows;
}

INSTANTIATE_TEST_SUITE_P(, QuerantSignalAtTheTerminal, testing::ValuesIn(terminal_rows()),
                         [](const testing::TestParamInfo<TerminalRow> &info) {
                           return row_name(info.param);
                         });

// ---------------------------------------------------------------------
// An interrupt once a typed line is ready, between the wait that saw it and
// the read that takes it: querant is held at that read of its terminal
// while the interrupt comes, and only then reads. Ctrl+C typed there drops
// the line from the terminal: the read must not then sleep until another
// line comes (a question that stays, a script that does not stop). Sent
// with kill the line stays, and is no answer either. querant ends by
// SIGINT at once, the terminal echoing, the file as it was.

struct ReadKind {
  const char *name;
  std::vector<std::string> args;  // "OUT" stands for the answer's file
  const char *ready;              // the end of the question on the screen
  const char *keys;               // typed at once
  int read;                       // the read of the terminal that is held (1 the first)
};

const ReadKind kReadKinds[] = {
    {"text", {"text", "-prompt", "Which answer?", "-default", "new", "-outfile", "OUT"}, "[new] ",
     "typed\n", 1},
    {"password", {"password", "-prompt", "Which answer?", "-outfile", "OUT"}, "Which answer? ",
     "secret\n", 1},
    // The second line, typed with the first: the terminal hands them over one by one.
    {"multi_line", {"text", "-prompt", "Which answer?", "-multi_line", "-outfile", "OUT"},
     "only \".\".)\r\n", "one\ntwo\n", 2},
    {"file", {"file", "-prompt", "Which answer?", "-outfile", "OUT"}, "matching *) ", "name\n", 1},
    {"list", {"list", "-prompt", "Which answer?", "-items", "a,b", "-outfile", "OUT"}, "Number: ",
     "2\n", 1},
    {"proceed", {"proceed", "-prompt", "Which answer?"}, "[Proceed/abort] ", "p\n", 1},
    {"yes_no", {"yes_no", "-prompt", "Which answer?"}, "[Yes/no/abort] ", "n\n", 1},
};

struct ReadRow {
  size_t kind;  // of kReadKinds
  bool typed;   // Ctrl+C at the terminal, else SIGINT sent by kill
};

std::string row_name(const ReadRow &row) {
  return std::string(kReadKinds[row.kind].name) + (row.typed ? "_ctrl_c" : "_kill");
}
void PrintTo(const ReadRow &row, std::ostream *out) { *out << row_name(row); }

class QuerantInterruptAtTheRead : public testing::TestWithParam<ReadRow> {};

TEST_P(QuerantInterruptAtTheRead, EndsBySigintAtOnce) {
  const ReadRow row = GetParam();
  const ReadKind &kind = kReadKinds[row.kind];
  velo_test::expect_in_child(row_name(row), [&] {
    TempDir dir;
    const std::string out = dir.write("answer", kOld);
    std::vector<std::string> args = kind.args;
    for (std::string &a : args)
      if (a == "OUT") a = out;
    std::atomic<velo_test::PtyProcess *> terminal{nullptr};
    std::atomic<int> reads{0};
    std::atomic<bool> acted{false};
    // querant reads its terminal in blocks of 64 KiB, and nothing else of
    // this process or the hold's thread reads that much at once. The hold's
    // thread must not read itself: readlink tells what was read.
    auto hold = std::make_unique<velo_test::SyscallHold>(
        SYS_read,
        [&](const velo_test::HeldCall &held) {
          if (velo_test::DescriptorTarget(held.pid, held.args[0]) != "/dev/tty" || ++reads != kind.read) return;
          if (row.typed) {
            terminal.load()->send_interrupt();
          } else {
            kill(held.pid, SIGINT);
          }
          // Held back while the read is held; the terminal drops its line
          // before it flags the signal, so the read finds the line gone.
          EXPECT_TRUE(velo_test::WaitSignalPending(held.pid, SIGINT));
          acted = true;
        },
        velo_test::SyscallArg{2, 65536});
    ASSERT_TRUE(hold->ok());
    velo_test::PtyProcess p(QUERANT_PATH, args);
    terminal = &p;
    ASSERT_TRUE(p.expect(kind.ready)) << p.output();
    p.type(kind.keys);
    EXPECT_EQ(p.wait(), -1) << p.unread();
    EXPECT_EQ(p.signal(), SIGINT) << "querant did not end at once";
    EXPECT_TRUE(p.echo_on());
    EXPECT_TRUE(acted) << "querant was never held at its read";
    EXPECT_EQ(TempDir::read(out), kOld);
  });
}

std::vector<ReadRow> read_rows() {
  std::vector<ReadRow> rows;
  for (size_t k = 0; k < sizeof kReadKinds / sizeof kReadKinds[0]; ++k)
    for (bool typed : {true, false}) rows.push_back({k, typed});
  return rows;
}

INSTANTIATE_TEST_SUITE_P(, QuerantInterruptAtTheRead, testing::ValuesIn(read_rows()),
                         [](const testing::TestParamInfo<ReadRow> &info) {
                           return row_name(info.param);
                         });

// ---------------------------------------------------------------------
// Every other signal that would end querant (SIGUSR1, SIGALRM) also waits
// while a file is written, though it does not stop the question: sent at
// either step of the write (a new file replacing the caller's own), it
// ends querant once the new answer is in place, a password's file then
// private, and no new file is left beside it.

struct HeldRow {
  int signal;
  const char *kind;
  Step step;
};

std::string row_name(const HeldRow &row) {
  return signal_name(row.signal) + "_" + row.kind +
         (row.step == Step::kBegins ? "_write_begins" : "_write_ends");
}
void PrintTo(const HeldRow &row, std::ostream *out) { *out << row_name(row); }

class QuerantOtherSignalInTheWrite : public testing::TestWithParam<HeldRow> {};

TEST_P(QuerantOtherSignalInTheWrite, WaitsUntilTheAnswerIsInPlace) {
  const HeldRow row = GetParam();
  velo_test::expect_in_child(row_name(row), [&] {
    TempDir dir;
    const std::string out = dir.write("answer", kOld);
    ASSERT_EQ(chmod(out.c_str(), 0640), 0);
    const std::string fresh = long_answer(256 << 10);
    std::atomic<bool> acted{false};
    auto hold = hold_the_write(Way::kReplaced, row.step, [&](pid_t pid) {
      kill(pid, row.signal);
      acted = true;
    });
    ASSERT_TRUE(hold->ok());
    velo_test::RunOptions options;
    options.input = fresh + "\n";
    velo_test::RunResult res = querant_test::run(
        {row.kind, "-prompt", "Which answer?", "-outfile", out}, options);
    EXPECT_TRUE(acted) << "querant was never where the row says";
    EXPECT_EQ(res.signal, row.signal) << "status " << res.status << "\n" << res.err;
    EXPECT_EQ(described(TempDir::read(out), fresh), "the new answer");
    struct stat st;
    ASSERT_EQ(stat(out.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, std::string(row.kind) == "password" ? 0600u : 0640u);
    EXPECT_EQ(listing(dir.path()), std::vector<std::string>{"answer"});
  });
}

std::vector<HeldRow> held_rows() {
  std::vector<HeldRow> rows;
  for (int sig : {SIGUSR1, SIGALRM})
    for (const char *kind : {"text", "password"})
      for (Step step : {Step::kBegins, Step::kEnds}) rows.push_back({sig, kind, step});
  return rows;
}

INSTANTIATE_TEST_SUITE_P(, QuerantOtherSignalInTheWrite, testing::ValuesIn(held_rows()),
                         [](const testing::TestParamInfo<HeldRow> &info) {
                           return row_name(info.param);
                         });

// SIGKILL, which nothing holds back, as the write begins (the new file
// made, the file to be written in place opened) and once the answer is
// written but not yet flushed: the file holds the old answer whole (a new
// file's name stays free) until the new file is in place, the new one
// whole once written in place, and nothing is left beside it: a new file
// has no name while it is written.

struct KillRow {
  std::string name;
  Way way;
  bool fresh;  // no file there before: a new one is made
  Step step;   // kEnds: the answer written, its flush held
};
void PrintTo(const KillRow &row, std::ostream *out) { *out << row.name; }

class QuerantKilledInTheWrite : public WithSecondAccount<KillRow> {};

TEST_P(QuerantKilledInTheWrite, LeavesOneAnswerWholeAndNothingBeside) {
  const KillRow row = GetParam();
  velo_test::expect_in_child(row.name, [&] {
    Target target(row.way, other);
    if (row.fresh) {
      ASSERT_EQ(unlink(target.path.c_str()), 0);
    }
    const std::string fresh = long_answer(1 << 20);
    std::atomic<bool> acted{false};
    auto act = [&](pid_t pid) {
      if (!acted.exchange(true)) kill(pid, SIGKILL);
    };
    auto hold = row.step == Step::kBegins
                    ? hold_the_write(row.way, Step::kBegins, act)
                    : std::make_unique<velo_test::SyscallHold>(
                          SYS_fsync, [&](const velo_test::HeldCall &held) {
                            if (velo_test::ProcessName(held.pid) == "querant") act(held.pid);
                          });
    ASSERT_TRUE(hold->ok());
    velo_test::RunOptions options;
    options.input = fresh + "\n";
    options.timeout_ms = velo_test::kHangMs;
    velo_test::RunResult res =
        querant_test::run(text_question(target.path), options);
    EXPECT_TRUE(acted) << "querant was never where the row says";
    if (row.fresh) {
      EXPECT_EQ(res.signal, SIGKILL) << "status " << res.status << "\n" << res.err;
      EXPECT_EQ(listing(target.dir.path()), std::vector<std::string>{});
    } else {
      expect_ended_by(SIGKILL, res.status, res.signal, target, fresh,
                      row.way == Way::kInPlace && row.step == Step::kEnds, res.err);
    }
  });
}

INSTANTIATE_TEST_SUITE_P(
    , QuerantKilledInTheWrite,
    testing::Values(KillRow{"replaced_made", Way::kReplaced, false, Step::kBegins},
                    KillRow{"replaced_written", Way::kReplaced, false, Step::kEnds},
                    KillRow{"new_file_made", Way::kReplaced, true, Step::kBegins},
                    KillRow{"new_file_written", Way::kReplaced, true, Step::kEnds},
                    KillRow{"in_place_opened", Way::kInPlace, false, Step::kBegins},
                    KillRow{"in_place_written", Way::kInPlace, false, Step::kEnds}),
    [](const testing::TestParamInfo<KillRow> &info) { return info.param.name; });

// A signal that comes while a write that then fails is held (the flush of
// the new file refused, as a failing disk would) still ends querant by
// itself once the failure is told, the old answer whole and no new file
// left: an interrupted script stops whatever became of the answer.
TEST(QuerantSignals, SignalDuringAWriteThatFailsStillEndsByIt) {
  for (int sig : kSignals) {
    velo_test::expect_in_child(signal_name(sig), [&] {
      no_core_files();
      TempDir dir;
      const std::string out = dir.write("answer", kOld);
      auto hold = hold_the_write(Way::kReplaced, Step::kBegins, [&](pid_t pid) { kill(pid, sig); });
      ASSERT_TRUE(hold->ok());
      ASSERT_TRUE(velo_test::fail_syscall(SYS_fsync, EIO));
      velo_test::RunOptions options;
      options.input = "new answer\n";
      velo_test::RunResult res = querant_test::run(
          {"text", "-prompt", "Which answer?", "-outfile", out}, options);
      EXPECT_EQ(res.signal, sig) << "status " << res.status << "\n" << res.err;
      EXPECT_NE(res.err.find(querant_test::msg(PROMPT_MSG_WRITE_OUTFILE, out.c_str(),
                                               strerror(EIO))),
                std::string::npos)
          << res.err;
      EXPECT_EQ(TempDir::read(out), kOld);
      EXPECT_EQ(listing(dir.path()), std::vector<std::string>{"answer"});
    });
  }
}

}  // namespace
