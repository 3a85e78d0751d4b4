// What a question costs querant from exec to its dialog shown: the dynamic
// linking, the toolkit's start, the scheme, the dialog built and mapped,
// up to where the program learns that it is mapped (and a dialog that
// takes typing opens its input method). Counted in instructions under
// callgrind, which the machine's load does not change, for the C locale
// and C.UTF-8 (where an input method and font sets may add to it), and for
// a prompt of ideographs, and for the file dialog on a directory of 5,000
// names that start alike; "whole" counts the whole run, up to the exit
// after the answer.
//
// Run from a build without sanitizers (valgrind cannot run them); each case
// runs once, a few seconds under callgrind. VELO_QUERANT names another
// querant to measure (an older build, say); by default the one built here.
// VELO_QUERANT_SHOWN names the function the count ends before, by default
// motif_prompt::*DialogShown*; a build without it may take
// motif_prompt::*ModalLoop*, entered once the dialog is managed. The
// counter "vs_C" is a case's instructions over the C locale's case of the
// same kind in the same run.
#include <benchmark/benchmark.h>

#include <X11/Xlib.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "support/process.h"
#include "support/tempdir.h"
#include "support/xdrive.h"
#include "support/xvfb.h"

namespace {

struct Question {
  const char *kind;
  const char *locale;
  std::vector<std::string> args;  // after the kind word
  const char *title;              // of the dialog's window
};

// "日本語?"
const char kIdeographs[] = "\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e?";

const Question kQuestions[] = {
    {"yes_no", "C", {"-prompt", "Delete it?"}, "Tarsel"},
    {"yes_no", "C.UTF-8", {"-prompt", "Delete it?"}, "Tarsel"},
    {"yes_no", "C.UTF-8", {"-prompt", kIdeographs}, "Tarsel"},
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

// Instructions of each kind's C case, for the ratio.
std::map<std::string, double> c_instructions;

void BM_QuerantDialog(benchmark::State &state, const Question &question) {
  const std::string valgrind = velo_test::FindProgram("valgrind");
  const char *chosen = std::getenv("VELO_QUERANT");
  const std::string querant = chosen != nullptr && *chosen != '\0' ? chosen : QUERANT_PATH;
  const char *until = std::getenv("VELO_QUERANT_SHOWN");
  const std::string shown =
      until != nullptr && *until != '\0' ? until : "motif_prompt::*DialogShown*";
  if (valgrind.empty()) {
    state.SkipWithError("no valgrind on PATH");
    return;
  }
  velo_test::Xvfb x;
  Display *display = x.ok() ? XOpenDisplay(nullptr) : nullptr;
  if (display == nullptr) {
    state.SkipWithError("no X server");
    return;
  }
  velo_test::TempDir dir;
  const std::string out = dir.path() + "/callgrind.out";
  // The dialog shown ends the count: a dump just before the function
  // that learns it (callgrind takes one such function).
  std::vector<std::string> args = {"--tool=callgrind", "--callgrind-out-file=" + out,
                                   "--dump-before=" + shown, querant, question.kind};
  args.insert(args.end(), question.args.begin(), question.args.end());
  if (std::string(question.kind) != "yes_no")
    args.insert(args.end(), {"-outfile", dir.path() + "/answer"});
  args.push_back("-prefer_gui");
  velo_test::RunOptions options;
  options.set_env = {std::string("LC_ALL=") + question.locale, "KS_FORCE_GUI=", "KS_WEB_GUI="};
  options.timeout_ms = 300000;
  long long instructions = -1, whole = -1;
  for (auto _ : state) {
    velo_test::RunResult result;
    std::atomic<bool> ended(false);
    std::thread run([&] {
      result = velo_test::run_program(valgrind, args, options);
      ended = true;
    });
    Window window = 0;
    while (window == 0 && !ended)
      window = velo_test::FindWindowByName(display, question.title, 1000);
    if (window != 0) {
      velo_test::FocusWindow(display, window);
      velo_test::PressKey(display, "Return");
    }
    run.join();
    if (window == 0 || result.status != 0) {
      state.SkipWithError(("no answer: " + result.err.substr(0, 500)).c_str());
      break;
    }
    instructions = DumpedInstructions(out + ".1");
    whole = instructions + DumpedInstructions(out);  // the rest, dumped at the exit
    if (instructions < 0) state.SkipWithError(("no dump before " + shown).c_str());
  }
  XCloseDisplay(display);
  if (instructions < 0) return;
  state.counters["instructions"] = static_cast<double>(instructions);
  state.counters["whole"] = static_cast<double>(whole);
  std::string key = question.kind + std::to_string(question.args.size());
  if (std::string(question.locale) == "C") c_instructions[key] = static_cast<double>(instructions);
  else if (c_instructions.count(key) != 0)
    state.counters["vs_C"] = static_cast<double>(instructions) / c_instructions[key];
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

int Register() {
  static std::vector<Question> questions(std::begin(kQuestions), std::end(kQuestions));
  const std::string many = ManyNames();
  for (const char *locale : {"C", "C.UTF-8"})
    questions.push_back(
        {"file", locale, {"-prompt", "Which file?", "-directory", many}, "Tarsel"});
  for (const Question &question : questions) {
    std::string name = std::string("querant/") + question.kind + "/" + question.locale;
    if (question.args[1] == kIdeographs) name += "/ideographs";
    if (question.args.size() > 2 && question.args[2] == "-directory") name += "/5000_names";
    benchmark::RegisterBenchmark(name.c_str(), BM_QuerantDialog, question)
        ->Iterations(1)
        ->UseRealTime()
        ->Unit(benchmark::kSecond);
  }
  return 0;
}
const int registered = Register();

}  // namespace
