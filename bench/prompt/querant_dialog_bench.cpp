// What a question costs querant, in instructions under callgrind (which the
// machine's load does not change), against what the same question costs
// the programs it is held to.
//
// In a dialog: from exec to the dialog shown (the dynamic linking, the
// Motif front end loaded, the toolkit's start, the scheme, the dialog
// built and mapped, up to where the program learns that it is mapped and a
// dialog that takes typing opens its input method), for the C locale and
// C.UTF-8 (where an input method and font sets may add to it), for a
// prompt of ideographs, for the plain file dialog from working directories
// of no names, 500 and 5,000 (made here, the same in every run), and for
// the file dialog given a directory of 5,000 names that start alike;
// "whole" counts the whole run, up to the exit after the answer. "vs_C" is
// a case's instructions over the C locale's case of the same kind; "bare"
// counts a bare Motif prompt of the kind (bench/motif/bare_motif_prompt:
// the toolkit and Motif's own dialog of the kind, with the same text, from
// the same working directory, to the same point) in the same run, and
// "vs_bare" is querant's over it.
// Round trips (the requests the program waits on the server's reply to,
// counted by an X proxy, round_trip_proxy.h) in a run of each, without
// callgrind: "round_trips" up to the dialog's window mapping (what a remote
// display makes the user wait for, a network's delay each),
// "round_trips_whole" to the exit, "bare_round_trips" the bare prompt's up
// to its map, and "rt_vs_bare" querant's over it. VELO_ROUND_TRIPS_BY set
// prints, for each case, the requests they were (querant's, then the bare
// prompt's) on standard error.
//
// At a terminal (a pseudo-terminal, no display): yes or no from exec to
// the exit, the answer (Return) typed once the question shows, for
// querant and for whiptail and dialog, the terminal question programs
// users know; "vs_whiptail" and "vs_dialog" are querant's over theirs.
// Those two come from their Debian packages (apt-get install -y whiptail
// dialog); without them their cases and ratios are skipped.
//
// Run from a build without sanitizers (valgrind cannot run them); each case
// runs once, a few seconds under callgrind. VELO_QUERANT names another
// querant to measure (an older build, say); by default the one built here.
// VELO_QUERANT_SHOWN names the function the count ends before, by default
// motif_prompt::*DialogShown*; a build without it may take
// motif_prompt::*ModalLoop*, entered once the dialog is managed.
#include <benchmark/benchmark.h>

#include <X11/Xlib.h>

#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "round_trip_proxy.h"
#include "support/process.h"
#include "support/pty.h"
#include "support/tempdir.h"
#include "support/xdrive.h"
#include "support/xvfb.h"

namespace {

struct Question {
  const char *kind;
  const char *locale;
  std::vector<std::string> args;  // after the kind word
  const char *title;              // of the dialog's window
  int names = 0;                  // in the working directory it runs from
};

// "日本語?"
const char kIdeographs[] = "\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e?";

const Question kQuestions[] = {
    {"yes_no", "C", {"-prompt", "Delete it?"}, "Tarsel"},
    {"yes_no", "C.UTF-8", {"-prompt", "Delete it?"}, "Tarsel"},
    {"yes_no", "C.UTF-8", {"-prompt", kIdeographs}, "Tarsel"},
    {"proceed", "C", {"-prompt", "Go on?"}, "Tarsel"},
    {"proceed", "C.UTF-8", {"-prompt", "Go on?"}, "Tarsel"},
    {"list", "C", {"-prompt", "Which?", "-items", "alpha,beta"}, "Tarsel Prompt"},
    {"list", "C.UTF-8", {"-prompt", "Which?", "-items", "alpha,beta"}, "Tarsel Prompt"},
    {"text", "C", {"-prompt", "Name?"}, "Tarsel Prompt"},
    {"text", "C.UTF-8", {"-prompt", "Name?"}, "Tarsel Prompt"},
    {"password", "C", {"-prompt", "Password:"}, "Tarsel Prompt"},
    {"password", "C.UTF-8", {"-prompt", "Password:"}, "Tarsel Prompt"},
    {"file", "C", {"-prompt", "Which file?"}, "Tarsel"},
    {"file", "C.UTF-8", {"-prompt", "Which file?"}, "Tarsel"},
};

// The instructions of a callgrind dump, or -1.
long long DumpedInstructions(const std::string &file) {
  std::ifstream in(file);
  std::string line;
  while (std::getline(in, line))
    if (line.compare(0, 8, "totals: ") == 0) return std::atoll(line.c_str() + 8);
  return -1;
}

std::string Valgrind() { return velo_test::FindProgram("valgrind"); }

// callgrind's arguments for a run of program that dumps into out (and, with
// dump_before, a first dump out.1 before that function), keeping its own
// words out of the program's output.
std::vector<std::string> UnderCallgrind(const std::string &out, const std::string &program,
                                        const std::string &dump_before = "") {
  std::vector<std::string> args = {"--tool=callgrind", "--callgrind-out-file=" + out,
                                   "--log-file=" + out + ".log"};
  if (!dump_before.empty()) args.push_back("--dump-before=" + dump_before);
  args.push_back(program);
  return args;
}

// Instructions of each kind's C case, for the ratio.
std::map<std::string, double> c_instructions;
// Instructions of the terminal programs' whole question, by program name.
std::map<std::string, double> terminal_instructions;

// One run of `program` with `args` from `cwd`, a window titled title
// looked for and answered with Return (none for a null title: the program
// answers itself); "" when it answered, else what went wrong.
std::string AnswerRun(Display *display, const std::string &program,
                      const std::vector<std::string> &args, const char *title, const char *locale,
                      const std::string &cwd, const std::string &x_display = "") {
  velo_test::RunOptions options;
  options.set_env = {std::string("LC_ALL=") + locale, "KS_FORCE_GUI=", "KS_WEB_GUI="};
  if (!x_display.empty()) options.set_env.push_back("DISPLAY=" + x_display);
  options.cwd = cwd;
  options.timeout_ms = 300000;
  velo_test::RunResult result;
  std::atomic<bool> ended(false);
  std::thread run([&] {
    result = velo_test::run_program(program, args, options);
    ended = true;
  });
  Window window = 0;
  while (title != nullptr && window == 0 && !ended)
    window = velo_test::FindWindowByName(display, title, 1000);
  if (window != 0) {
    velo_test::FocusWindow(display, window);
    velo_test::PressKey(display, "Return");
  }
  run.join();
  if ((title != nullptr && window == 0) || result.status != 0)
    return "no answer: " + result.err.substr(0, 500);
  return "";
}

// One run of args (valgrind's): the instructions to the first dump (out.1)
// and the whole run's; else what went wrong.
struct Count {
  long long shown = -1;
  long long whole = -1;
  std::string error;
};
Count CountDialog(Display *display, const std::vector<std::string> &args, const std::string &out,
                  const char *title, const char *locale, const std::string &cwd) {
  Count count;
  count.error = AnswerRun(display, Valgrind(), args, title, locale, cwd);
  if (!count.error.empty()) return count;
  count.shown = DumpedInstructions(out + ".1");
  count.whole = count.shown + DumpedInstructions(out);  // the rest, dumped at the exit
  if (count.shown < 0) count.error = "no dump before the dialog shown";
  return count;
}

// The round trips of one run through the proxy; to_shown -1 when it failed.
velo_bench::RoundTripProxy::Counts CountRoundTrips(Display *display,
                                                   velo_bench::RoundTripProxy &proxy,
                                                   const std::vector<std::string> &command,
                                                   const char *title, const char *locale,
                                                   const std::string &cwd) {
  proxy.Reset();
  std::vector<std::string> args(command.begin() + 1, command.end());
  std::string error = AnswerRun(display, command[0], args, title, locale, cwd, proxy.display());
  velo_bench::RoundTripProxy::Counts counts = proxy.Take();
  if (!error.empty()) {
    counts.to_shown = -1;
    if (std::getenv("VELO_ROUND_TRIPS_BY") != nullptr)
      std::fprintf(stderr, "%s: %s\n", command[0].c_str(), error.c_str());
  }
  return counts;
}

// The requests that were waited on, most first.
void PrintRequests(const std::string &who, const velo_bench::RoundTripProxy::Counts &counts) {
  std::vector<std::pair<long long, std::string>> sorted;
  for (const auto &[name, count] : counts.by_request) sorted.emplace_back(count, name);
  std::sort(sorted.rbegin(), sorted.rend());
  std::fprintf(stderr, "%s: %lld round trips to the map, %lld in all:", who.c_str(),
               counts.to_shown, counts.whole);
  for (const auto &[count, name] : sorted) std::fprintf(stderr, " %s %lld,", name.c_str(), count);
  std::fprintf(stderr, "\n");
}

// The working directory of a question: a folder of `names` names, one in
// ten a directory, made once for the benchmark's run and the same in
// every run.
const std::string &Folder(int names) {
  static std::map<int, std::unique_ptr<velo_test::TempDir>> folders;
  auto &folder = folders[names];
  if (folder == nullptr) {
    folder = std::make_unique<velo_test::TempDir>();
    for (int i = 1; i <= names; ++i) {
      char name[32];
      if (i % 10 == 0) {
        std::snprintf(name, sizeof name, "dir_%04d", i);
        mkdir(folder->file(name).c_str(), 0755);
      } else {
        std::snprintf(name, sizeof name, "file_%04d.c", i);
        folder->write(name, "");
      }
    }
  }
  return folder->path();
}

std::string Querant() {
  const char *chosen = std::getenv("VELO_QUERANT");
  return chosen != nullptr && *chosen != '\0' ? chosen : QUERANT_PATH;
}

// The bare Motif prompt's arguments for the same question: Motif's own
// dialog of the kind, with the same text (and items, or directory).
std::vector<std::string> BareArgs(const Question &question) {
  const std::string kind = question.kind;
  const std::string &prompt = question.args[1];
  if (kind == "yes_no" || kind == "proceed") return {"question", prompt};
  if (kind == "text" || kind == "password") return {"prompt", prompt};
  if (kind == "list") return {"selection", prompt, "alpha", "beta"};
  std::vector<std::string> args = {"file", prompt};
  if (question.args.size() > 3) args.push_back(question.args[3]);  // -directory's
  return args;
}

void BM_QuerantDialog(benchmark::State &state, const Question &question) {
  const char *until = std::getenv("VELO_QUERANT_SHOWN");
  const std::string shown =
      until != nullptr && *until != '\0' ? until : "motif_prompt::*DialogShown*";
  if (Valgrind().empty()) return state.SkipWithError("no valgrind on PATH");
  velo_test::Xvfb x;
  Display *display = x.ok() ? XOpenDisplay(nullptr) : nullptr;
  if (display == nullptr) return state.SkipWithError("no X server");
  velo_test::TempDir dir;
  // The dialog shown ends the count: a dump just before the function
  // that learns it (callgrind takes one such function).
  const std::string out = dir.path() + "/callgrind.out";
  std::vector<std::string> command = {Querant(), question.kind};
  command.insert(command.end(), question.args.begin(), question.args.end());
  std::string kind = question.kind;
  if (kind != "yes_no" && kind != "proceed")
    command.insert(command.end(), {"-outfile", dir.path() + "/answer"});
  command.push_back("-prefer_gui");
  std::vector<std::string> args = UnderCallgrind(out, Querant(), shown);
  args.insert(args.end(), command.begin() + 1, command.end());
  std::vector<std::string> bare_command = {BARE_PROMPT_PATH};
  for (const std::string &arg : BareArgs(question)) bare_command.push_back(arg);
  const std::string bare_out = dir.path() + "/bare.out";
  std::vector<std::string> bare = UnderCallgrind(bare_out, BARE_PROMPT_PATH, "BarePromptShown");
  bare.insert(bare.end(), bare_command.begin() + 1, bare_command.end());
  const std::string &cwd = Folder(question.names);
  velo_bench::RoundTripProxy proxy(x.display());
  if (!proxy.ok()) return state.SkipWithError("no port for the X proxy");
  Count querant, motif;
  velo_bench::RoundTripProxy::Counts querant_trips, motif_trips;
  for (auto _ : state) {
    querant = CountDialog(display, args, out, question.title, question.locale, cwd);
    motif = CountDialog(display, bare, bare_out, nullptr, question.locale, cwd);
    querant_trips = CountRoundTrips(display, proxy, command, question.title, question.locale, cwd);
    motif_trips = CountRoundTrips(display, proxy, bare_command, nullptr, question.locale, cwd);
  }
  XCloseDisplay(display);
  if (std::getenv("VELO_ROUND_TRIPS_BY") != nullptr) {
    PrintRequests(std::string("querant ") + question.kind + " " + question.locale, querant_trips);
    PrintRequests("bare", motif_trips);
  }
  if (!querant.error.empty()) return state.SkipWithError(querant.error.c_str());
  if (querant_trips.to_shown >= 0) {
    state.counters["round_trips"] = static_cast<double>(querant_trips.to_shown);
    state.counters["round_trips_whole"] = static_cast<double>(querant_trips.whole);
  }
  state.counters["instructions"] = static_cast<double>(querant.shown);
  state.counters["whole"] = static_cast<double>(querant.whole);
  std::string key = question.kind + std::to_string(question.args.size()) + "/" +
                    std::to_string(question.names);
  if (std::string(question.locale) == "C") c_instructions[key] = static_cast<double>(querant.shown);
  else if (c_instructions.count(key) != 0)
    state.counters["vs_C"] = static_cast<double>(querant.shown) / c_instructions[key];
  if (!motif.error.empty()) return state.SkipWithError(("bare prompt: " + motif.error).c_str());
  state.counters["bare"] = static_cast<double>(motif.shown);
  state.counters["vs_bare"] = static_cast<double>(querant.shown) / static_cast<double>(motif.shown);
  if (querant_trips.to_shown > 0 && motif_trips.to_shown > 0) {
    state.counters["bare_round_trips"] = static_cast<double>(motif_trips.to_shown);
    state.counters["rt_vs_bare"] =
        static_cast<double>(querant_trips.to_shown) / static_cast<double>(motif_trips.to_shown);
  }
}

// One yes-or-no question at a terminal.
struct TerminalQuestion {
  const char *name;     // the program's, as the package and the counters say it
  std::string program;  // its path; empty when it is not installed
  std::vector<std::string> args;
};

void BM_TerminalQuestion(benchmark::State &state, const TerminalQuestion &question) {
  if (Valgrind().empty()) return state.SkipWithError("no valgrind on PATH");
  if (question.program.empty())
    return state.SkipWithError((std::string(question.name) +
                                " is not installed (apt-get install -y whiptail dialog)")
                                   .c_str());
  velo_test::TempDir dir;
  const std::string out = dir.path() + "/callgrind.out";
  std::vector<std::string> args = UnderCallgrind(out, question.program);
  args.insert(args.end(), question.args.begin(), question.args.end());
  velo_test::RunOptions options;
  options.set_env = {"LC_ALL=C", "TERM=xterm", "KS_FORCE_GUI=", "KS_WEB_GUI="};
  options.unset_env = {"DISPLAY"};
  long long instructions = -1;
  for (auto _ : state) {
    velo_test::PtyProcess run(Valgrind(), args, options);
    bool asked = run.started() && run.expect("Delete it?", 300000);
    if (asked) run.type("\r");
    int status = run.wait(300000);
    if (!asked || status != 0) {
      state.SkipWithError(("no answer: " + run.output().substr(0, 500)).c_str());
      return;
    }
    instructions = DumpedInstructions(out);
  }
  if (instructions < 0) return state.SkipWithError("no dump at the exit");
  state.counters["instructions"] = static_cast<double>(instructions);
  terminal_instructions[question.name] = static_cast<double>(instructions);
  if (std::string(question.name) != "querant") return;
  for (const char *other : {"whiptail", "dialog"})
    if (terminal_instructions.count(other) != 0)
      state.counters[std::string("vs_") + other] =
          static_cast<double>(instructions) / terminal_instructions[other];
}

// A directory of 5,000 names that start alike, for the file dialog to
// list, measure and fit.
std::string ManyNames() {
  static velo_test::TempDir dir;
  for (int i = 1; i <= 5000; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "file_%04d.c", i);
    dir.write(name, "");
  }
  return dir.path();
}

template <typename... Args>
void Once(const std::string &name, Args &&...args) {
  benchmark::RegisterBenchmark(name.c_str(), std::forward<Args>(args)...)
      ->Iterations(1)
      ->UseRealTime()
      ->Unit(benchmark::kSecond);
}

// Each ratio's base first: benchmarks run in the order registered. The
// plain file dialog runs from an empty folder, and from folders of 500 and
// 5,000 names.
int Register() {
  static const TerminalQuestion terminal[] = {
      {"whiptail", velo_test::FindProgram("whiptail"), {"--yesno", "Delete it?", "8", "40"}},
      {"dialog", velo_test::FindProgram("dialog"), {"--yesno", "Delete it?", "8", "40"}},
      {"querant", Querant(), {"yes_no", "-prompt", "Delete it?"}},
  };
  for (const TerminalQuestion &question : terminal)
    Once(std::string("terminal/") + question.name, BM_TerminalQuestion, question);
  static const char *const locales[] = {"C", "C.UTF-8"};
  static std::vector<Question> questions(std::begin(kQuestions), std::end(kQuestions));
  const std::string many = ManyNames();
  for (const char *locale : locales) {
    for (int names : {500, 5000})
      questions.push_back({"file", locale, {"-prompt", "Which file?"}, "Tarsel", names});
    questions.push_back(
        {"file", locale, {"-prompt", "Which file?", "-directory", many}, "Tarsel"});
  }
  for (const Question &question : questions) {
    std::string name = std::string("querant/") + question.kind + "/" + question.locale;
    if (question.args[1] == kIdeographs) name += "/ideographs";
    if (question.names > 0) name += "/here_" + std::to_string(question.names) + "_names";
    if (question.args.size() > 2 && question.args[2] == "-directory") name += "/5000_names";
    Once(name, BM_QuerantDialog, question);
  }
  return 0;
}
const int registered = Register();

}  // namespace
