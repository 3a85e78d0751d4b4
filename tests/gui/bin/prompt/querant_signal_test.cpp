// querant under SIGINT, SIGTERM, SIGHUP and SIGQUIT sent at many moments
// over a long answer, every way an answer comes (typed on standard input, a
// -dfile default taken with Enter, the remote client, the Motif dialog, a
// question of each kind on a terminal) and
// both ways a file takes it (a new file renamed onto the caller's own, the
// in-place write into another account's file). The file then holds the old
// answer whole or the new one whole, its owner, group, mode, inode and
// links as they were, nothing else in its directory, and the status says
// which: 2 for the old answer, the signal itself for the new one. A signal
// is sent only to a querant that still runs (stopped first), so a status of
// 0 is never an interrupt reported as an accepted answer. Pass or fail never
// rests on when a signal lands; each test prints where they landed.
#include <gtest/gtest.h>

// After gtest, whose names X11's macros (None) would otherwise replace.
#include <X11/Xlib.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <functional>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "querant.h"
#include "querant_run.h"
#include "remote_client.h"
#include "support/process.h"
#include "support/pty.h"
#include "support/second_account.h"
#include "support/skip.h"
#include "support/tempdir.h"
#include "support/xdrive.h"
#include "support/xvfb.h"

using querant_test::listing;
using querant_test::facts;
using velo_test::TempDir;

namespace {

constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};
const char kPrompt[] = "Which answer?";
const char kOld[] = "old answer";

// A long answer, its bytes not all alike, so that a mix of two would show.
std::string long_answer(size_t size) {
  std::string answer(size, 'n');
  for (size_t at = 4095; at < size; at += 65536) answer[at] = 'N';
  return answer;
}

// The answer's file in a directory of its own, holding the old answer: the
// caller's own (mode 0640), replaced by a new file, or another account's
// (0666), written in place. A password's is the caller's own (0600), in
// place with a second link elsewhere.
struct Target {
  Target(bool in_place, const velo_test::Account &other, bool password = false)
      : in_place(in_place) {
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

// Where the signals landed, for the report.
struct Tally {
  std::mutex lock;
  int old_kept = 0, new_then_signal = 0, too_late = 0;
  void print(const char *what) {
    std::printf("%s: %d runs kept the old answer (status 2), %d put the new one in and ended by "
                "the signal, %d ended before the signal came\n",
                what, old_kept, new_then_signal, too_late);
  }
};

// The file is the old answer whole or the new one whole, and the status
// says which.
void expect_whole(const velo_test::RunResult &res, int sig, const Target &target,
                  const std::string &fresh, Tally *tally) {
  EXPECT_FALSE(res.timed_out);
  bool exists = false;
  std::string got = TempDir::read(target.path, &exists);
  std::string kind = got == kOld ? "old" : got == fresh ? "new" : "a mix";
  std::lock_guard<std::mutex> hold(tally->lock);
  if (res.status == PROMPT_EXIT_ABORT) {
    EXPECT_EQ(kind, "old") << res.err;
    EXPECT_EQ(facts(target.path), target.before);
    ++tally->old_kept;
  } else if (res.signal == sig) {
    EXPECT_EQ(kind, "new") << res.err;
    ++tally->new_then_signal;
  } else {
    // Only a signal that found querant gone may leave an accepted answer.
    EXPECT_EQ(res.status, PROMPT_EXIT_OK) << "signal " << res.signal << "\n" << res.err;
    EXPECT_FALSE(res.signal_sent) << "an interrupt reported as an accepted answer";
    EXPECT_EQ(kind, "new");
    ++tally->too_late;
  }
  if (kind == "new") {
    // In place everything stays; replaced, the mode stays and the owner is the caller.
    std::string expected = target.before;
    if (!target.in_place) expected = expected.substr(0, expected.find(" inode"));
    EXPECT_EQ(facts(target.path).substr(0, expected.size()), expected);
  }
  EXPECT_EQ(listing(target.dir.path()), std::vector<std::string>{"answer"});
}

// One way an answer comes: runs querant asking for it into the target and
// says what it did. Unless the options are armed already, the signal is
// armed where the answer starts to come.
using Ask = std::function<velo_test::RunResult(const Target &, velo_test::RunOptions)>;

bool armed(const velo_test::RunOptions &options) {
  return options.signal_armed_by >= 0 || !options.signal_armed_by_text.empty();
}

// A descriptor that turns readable when something happens to a file or
// directory (inotify events of the mask).
class Watch {
 public:
  Watch(const std::string &path, uint32_t mask) : fd_(inotify_init1(IN_CLOEXEC | IN_NONBLOCK)) {
    inotify_add_watch(fd_, path.c_str(), mask);
  }
  ~Watch() { close(fd_); }
  Watch(const Watch &) = delete;
  Watch &operator=(const Watch &) = delete;
  int fd() const { return fd_; }

 private:
  int fd_;
};

// Turns readable when the write begins: a new file made beside the
// answer's, or the first change to the file written in place.
struct WriteWatch : Watch {
  explicit WriteWatch(const Target &target)
      : Watch(target.in_place ? target.path : target.dir.path(),
              target.in_place ? IN_MODIFY : IN_CREATE) {}
};

class QuerantSignals : public testing::Test {
 protected:
  void SetUp() override {
    std::string why;
    if (!velo_test::second_account(&other, &why)) VELO_SKIP(second_account) << why;
    struct rlimit no_core = {0, 0};  // SIGQUIT's default action dumps core
    setrlimit(RLIMIT_CORE, &no_core);
  }

  // How long an unsignalled run takes from where the signal is armed (from
  // the write's start, or where the answer starts to come) to its end:
  // SIGCONT, which changes nothing, measures it; 0 when the run ended
  // before it could be sent.
  long span(const std::string &fresh, const Ask &ask, bool in_place, bool from_write) {
    Target target(in_place, other);
    WriteWatch write(target);
    velo_test::RunOptions options;
    options.signal = SIGCONT;
    options.signal_live_only = true;
    if (from_write) options.signal_armed_by = write.fd();
    long sent = 0;
    options.after_signal = [&] { sent = velo_test::monotonic_ms(); };
    velo_test::RunResult plain = ask(target, options);
    EXPECT_EQ(plain.status, PROMPT_EXIT_OK) << plain.err;
    EXPECT_EQ(TempDir::read(target.path), fresh);
    return plain.signal_sent ? velo_test::monotonic_ms() - sent : 0;
  }

  // Sends every signal, on both ways of writing, at a moment drawn over the
  // whole answer and at one drawn over the write alone (each within the time
  // an unsignalled run takes from there), `parallel` runs at once.
  void sweep(const char *what, const std::string &fresh, const Ask &ask, int parallel) {
    struct Run {
      int signal;
      bool in_place;
      bool from_write;
      int delay_ms;
    };
    std::vector<Run> runs;
    std::mt19937 random(20270101);
    for (bool from_write : {false, true}) {
      long whole = span(fresh, ask, true, from_write);
      if (HasFailure()) return;
      std::uniform_int_distribution<long> moment(0, whole);
      for (bool in_place : {false, true})
        for (int sig : kSignals) runs.push_back({sig, in_place, from_write, int(moment(random))});
    }
    Tally tally;
    std::atomic<size_t> next{0};
    auto work = [&] {
      for (size_t n; (n = next++) < runs.size();) {
        const Run &run = runs[n];
        SCOPED_TRACE(std::string(what) + ", signal " + std::to_string(run.signal) +
                     (run.in_place ? ", in place, " : ", replaced, ") +
                     std::to_string(run.delay_ms) + " ms after " +
                     (run.from_write ? "the write began" : "the answer began to come"));
        Target target(run.in_place, other);
        WriteWatch write(target);
        velo_test::RunOptions options;
        options.signal = run.signal;
        options.signal_after_ms = run.delay_ms;
        options.signal_live_only = true;
        if (run.from_write) options.signal_armed_by = write.fd();
        expect_whole(ask(target, options), run.signal, target, fresh, &tally);
      }
    };
    std::vector<std::thread> workers;
    for (int i = 0; i < parallel; ++i) workers.emplace_back(work);
    for (std::thread &w : workers) w.join();
    tally.print(what);
    RecordProperty("old_kept", tally.old_kept);
    RecordProperty("new_then_signal", tally.new_then_signal);
  }

  velo_test::Account other;
};

std::vector<std::string> text_question(const std::string &out) {
  return {"text", "-prompt", kPrompt, "-outfile", out};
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

}  // namespace

// 8 MB, as the answer a script reads from a file might be: long enough
// for the signals to find it being read and written.
constexpr size_t kLong = 8000000;

// Typed at the terminal (standard input, no controlling terminal), 8 MB:
// timed from the question on, through its reading and its writing.
TEST_F(QuerantSignals, AnswerTypedAtTheTerminal) {
  const std::string fresh = long_answer(kLong);
  sweep("typed", fresh, [&](const Target &target, velo_test::RunOptions options) {
    options.input = fresh + "\n";
    if (!armed(options)) options.signal_armed_by_text = kPrompt;
    return velo_test::run_program(QUERANT_PATH, text_question(target.path), options);
  }, 4);
}

// An 8 MB default from -dfile taken with Enter: timed from the opening of
// the file (a copy for each run, so that only its own querant arms it),
// through its reading, the question and the writing.
TEST_F(QuerantSignals, DefaultFromAFileTakenWithEnter) {
  const std::string fresh = long_answer(kLong);
  sweep("-dfile default", fresh, [&](const Target &target, velo_test::RunOptions options) {
    TempDir own;
    const std::string dfile = own.write("default", fresh);
    Watch opened(dfile, IN_OPEN);
    options.input = "\n";
    if (!armed(options)) options.signal_armed_by = opened.fd();
    std::vector<std::string> args = text_question(target.path);
    args.insert(args.end(), {"-dfile", dfile});
    return velo_test::run_program(QUERANT_PATH, args, options);
  }, 4);
}

// From the remote client, 8 MB: timed from the reply in place, through
// querant's next look for it, its reading and the writing.
TEST_F(QuerantSignals, AnswerFromTheRemoteClient) {
  const std::string fresh = long_answer(kLong);
  const std::string reply = "MsgType=Message\nResponse=proceed\nInputText=" + fresh + "\n";
  sweep("remote", fresh, [&](const Target &target, velo_test::RunOptions options) {
    TempDir dir;
    std::string request = dir.file("req.msg");
    Trigger answered;
    remote_test::Client client(request, reply, [&] { answered.fire(); });
    if (!armed(options)) options.signal_armed_by = answered.fd();
    options.set_env = {"KS_WEB_GUI=1", "IREQ_REQUEST_FILENAME=" + request,
                       "IREQ_REQUEST_TIMEOUT=60"};
    velo_test::RunResult res =
        velo_test::run_program(QUERANT_PATH, text_question(target.path), options);
    client.request();
    return res;
  }, 4);
}

// A 256 KB default in the Motif text dialog (a field holding more takes the
// toolkit long to fill), answered with Return: timed from the key on.
TEST_F(QuerantSignals, AnswerFromTheMotifDialog) {
  velo_test::Xvfb x;
  ASSERT_TRUE(x.ok());
  Display *display = XOpenDisplay(nullptr);
  ASSERT_NE(display, nullptr);
  const std::string fresh = long_answer(256 << 10);
  TempDir dir;
  const std::string dfile = dir.write("default", fresh);
  sweep("Motif", fresh, [&](const Target &target, velo_test::RunOptions options) {
    Trigger pressed;
    if (!armed(options)) options.signal_armed_by = pressed.fd();
    std::vector<std::string> args = text_question(target.path);
    args.insert(args.end(), {"-dfile", dfile, "-prefer_gui"});
    velo_test::RunResult res;
    std::thread querant([&] { res = velo_test::run_program(QUERANT_PATH, args, options); });
    Window window = velo_test::FindWindowByName(display, "Tarsel Prompt", 60000);
    EXPECT_NE(window, 0u);
    if (window != 0) {
      velo_test::FocusWindow(display, window);
      XSync(display, False);
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
      velo_test::PressKey(display, "Return");
      XSync(display, False);
      pressed.fire();
    }
    querant.join();
    return res;
  }, 1);
  XCloseDisplay(display);
}

namespace {

// A question of each kind that writes a file, on a terminal (its
// controlling one, a pseudo-terminal) after a long question: "OUT" stands
// for the answer's file, "DFILE" for a file holding `dfile`.
struct TerminalKind {
  const char *name;
  std::vector<std::string> args;
  std::string dfile;
  bool password;
  const char *ready;  // the end of the question on the screen
  std::string keys;   // typed to answer
  std::string written;
};

enum class Moment { kShown, kWaiting, kTyped, kEntered, kWriting };

std::vector<TerminalKind> terminal_kinds() {
  const std::string prompt = std::string(100000, '.') + " Which answer?";
  const std::string fresh = long_answer(256 << 10);
  std::string items, all_items, numbers;
  for (int i = 1; i <= 800; ++i) {
    std::string item = "item" + std::to_string(i) + std::string(300, 'n');
    items += item + ",";
    all_items += item + "\n";
    numbers += std::to_string(i) + (i < 800 ? "," : "\n");
  }
  const std::string password(4000, 'p');  // within a terminal's line
  return {
      {"text, the default taken", {"text", "-prompt", prompt, "-dfile", "DFILE", "-outfile", "OUT"},
       fresh, false, "] ", "\n", fresh},
      {"multi-line text, the default kept",
       {"text", "-prompt", prompt, "-multi_line", "-dfile", "DFILE", "-outfile", "OUT"}, fresh, false,
       "keeps the default.)\r\n", ".\n", fresh},
      {"password typed", {"password", "-prompt", prompt, "-outfile", "OUT"}, "", true, "Which answer? ",
       password + "\n", password},
      {"file, the default taken", {"file", "-prompt", prompt, "-dfile", "DFILE", "-outfile", "OUT"},
       fresh, false, "] ", "\n", fresh},
      {"list, one item", {"list", "-prompt", prompt, "-dfile", "DFILE", "-outfile", "OUT"}, items, false,
       "Number: ", "2\n", "item2" + std::string(300, 'n') + "\n"},
      {"list, every item",
       {"list", "-prompt", prompt, "-choices", "-dfile", "DFILE", "-outfile", "OUT"}, items, false,
       "commas: ", numbers, all_items},
  };
}

// Asks the question on a terminal, sends `sig` at the moment (`delay_ms`
// after Enter for kEntered, as the write begins for kWriting; none when 0)
// and says what querant did. The terminal echoes again whatever came.
velo_test::RunResult ask_on_terminal(const TerminalKind &kind, const std::string &dfile,
                                     const Target &target, Moment moment, int sig, int delay_ms) {
  std::vector<std::string> args = kind.args;
  for (std::string &a : args) a = a == "OUT" ? target.path : a == "DFILE" ? dfile : a;
  WriteWatch write(target);
  velo_test::PtyProcess p(QUERANT_PATH, args);
  velo_test::RunResult res;
  if (moment == Moment::kShown) {
    // Output stopped (Ctrl-S) while the question is still being shown.
    EXPECT_TRUE(p.expect(std::string(4096, '.'), 30000)) << p.output().substr(0, 400);
    p.send_stop();
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  } else {
    EXPECT_TRUE(p.expect(kind.ready, 30000)) << p.unread().substr(0, 400);
    if (moment == Moment::kTyped) p.type("1 2");
    if (moment >= Moment::kEntered) p.type(kind.keys);
  }
  long entered = velo_test::monotonic_ms();
  if (moment == Moment::kEntered) std::this_thread::sleep_for(std::chrono::milliseconds(delay_ms));
  if (moment == Moment::kWriting) {
    struct pollfd began = {write.fd(), POLLIN, 0};
    poll(&began, 1, 30000);
  }
  if (sig) res.signal_sent = p.kill_if_running(sig);
  res.status = p.wait(30000);
  res.signal = p.signal();
  res.timed_out = res.status == -1 && res.signal == 0;
  if (!sig) res.err = std::to_string(velo_test::monotonic_ms() - entered);  // the span
  EXPECT_TRUE(p.echo_on());
  return res;
}

}  // namespace

// Each kind on both ways of writing, under each signal at each moment: while
// the question is still shown, while it waits, with part of an answer typed,
// at a moment drawn over the time from Enter to the end, and as the write
// begins. Before Enter the question is abandoned (2, the old answer);
// after it, the old answer whole or the new one whole, as the status says.
TEST_F(QuerantSignals, TerminalQuestionOfEachKind) {
  const Moment kMoments[] = {Moment::kShown, Moment::kWaiting, Moment::kTyped, Moment::kEntered,
                             Moment::kWriting};
  struct Run {
    size_t kind;
    bool in_place;
    int signal;
    Moment moment;
    int delay_ms;
  };
  const std::vector<TerminalKind> kinds = terminal_kinds();
  std::vector<std::string> dfiles;
  TempDir own;
  std::vector<Run> runs;
  std::mt19937 random(20270102);
  for (size_t k = 0; k < kinds.size(); ++k) {
    dfiles.push_back(own.write("dfile" + std::to_string(k), kinds[k].dfile));
    Target target(true, other, kinds[k].password);
    velo_test::RunResult plain = ask_on_terminal(kinds[k], dfiles[k], target, Moment::kEntered, 0, 0);
    ASSERT_EQ(plain.status, PROMPT_EXIT_OK) << kinds[k].name;
    ASSERT_EQ(TempDir::read(target.path), kinds[k].written) << kinds[k].name;
    std::uniform_int_distribution<int> moment(0, std::stoi(plain.err));
    for (bool in_place : {false, true})
      for (int sig : kSignals)
        for (Moment m : kMoments) runs.push_back({k, in_place, sig, m, moment(random)});
  }
  Tally tally;
  std::atomic<size_t> next{0};
  auto work = [&] {
    for (size_t n; (n = next++) < runs.size();) {
      const Run &run = runs[n];
      const TerminalKind &kind = kinds[run.kind];
      SCOPED_TRACE(std::string(kind.name) + ", signal " + std::to_string(run.signal) +
                   (run.in_place ? ", in place" : ", replaced") + ", moment " +
                   std::to_string(int(run.moment)) + ", " + std::to_string(run.delay_ms) + " ms");
      Target target(run.in_place, other, kind.password);
      velo_test::RunResult res =
          ask_on_terminal(kind, dfiles[run.kind], target, run.moment, run.signal, run.delay_ms);
      if (run.moment < Moment::kEntered) {
        EXPECT_EQ(res.status, PROMPT_EXIT_ABORT) << "signal " << res.signal;
      }
      expect_whole(res, run.signal, target, kind.written, &tally);
    }
  };
  std::vector<std::thread> workers;
  for (int i = 0; i < 4; ++i) workers.emplace_back(work);
  for (std::thread &w : workers) w.join();
  tally.print("terminal");
}
