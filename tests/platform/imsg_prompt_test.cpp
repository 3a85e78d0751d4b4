// Prompt dispatch: installed procedures get every call with the parent
// appended and their code is returned unchanged. The terminal side is tested
// through querant on a pseudo-terminal.
#include <gtest/gtest.h>

#include <pthread.h>
#include <sched.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <csignal>

#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "imsg.h"
#include "support/proc_state.h"

namespace {

std::string g_calls;
void *g_parent_seen = nullptr;

int text_proc(const char *prompt, const char *def, int multi, char **out, void *parent) {
  g_calls += std::string("text:") + prompt + ":" + (def ? def : "-") + ":" + std::to_string(multi);
  g_parent_seen = parent;
  static char answer[] = "typed";
  *out = answer;
  return 2;
}
int file_proc(const char *prompt, const char *, const char *dir, const char *pattern, char **,
              void *parent) {
  g_calls += std::string("file:") + prompt + ":" + dir + ":" + pattern;
  g_parent_seen = parent;
  return 1;
}
int list_proc(const char *, char **items, int *, int choices, int **out, void *parent) {
  g_calls += std::string("list:") + items[0] + ":" + std::to_string(choices);
  g_parent_seen = parent;
  *out = nullptr;
  return 3;  // a code outside the usual set still passes unchanged
}
int proceed_proc(int type, const char *, int mask, int def, void *parent) {
  g_calls += "proceed:" + std::to_string(type) + std::to_string(mask) + std::to_string(def);
  g_parent_seen = parent;
  return 2;
}
int yes_no_proc(int, const char *, int, int def, void *) { return def; }

}  // namespace

TEST(ImsgPrompt, InstalledProceduresTakeEveryCall) {
  imsg_prompt_procs_t table = {text_proc, file_proc, list_proc, proceed_proc, yes_no_proc, nullptr};
  int parent_marker = 0;
  imsg_use_prompt_procs(&table, &parent_marker);
  table.text = nullptr;  // the layer keeps its own copy of the table

  char *text = nullptr;
  EXPECT_EQ(imsg_prompt_text("Name?", nullptr, 1, &text), 2);
  EXPECT_STREQ(text, "typed");
  EXPECT_EQ(g_parent_seen, &parent_marker);
  EXPECT_EQ(imsg_prompt_file("F", "d", ".", "*", &text), 1);
  char a[] = "a";
  char *items[] = {a, nullptr};
  int *selected = nullptr;
  EXPECT_EQ(imsg_prompt_list("L", items, nullptr, 1, &selected), 3);
  EXPECT_EQ(imsg_prompt_proceed(4, "P", 3, 1), 2);
  EXPECT_EQ(imsg_prompt_yes_no(0, "Y", 13, 8), 8);
  EXPECT_EQ(g_calls, "text:Name?:-:1file:F:.:*list:a:1proceed:431");
  imsg_use_prompt_procs(nullptr, nullptr);
}

namespace {

// Runs ask() in a death-test child detached from any controlling terminal,
// reading `input`; the child prints what ask() reports to standard error and
// exits with its answer code.
template <typename Ask>
void ask_detached(const std::string &input, Ask ask) {
  setsid();
  FILE *in = std::tmpfile();
  std::fputs(input.c_str(), in);
  std::rewind(in);
  dup2(fileno(in), 0);
  std::string report;
  int code = ask(report);
  std::fprintf(stderr, "{%s}", report.c_str());
  std::fflush(stderr);
  _exit(code);
}

std::string numbers(const int *selected) {
  std::string s;
  for (const int *n = selected; n && *n > 0; ++n) s += (s.empty() ? "" : ",") + std::to_string(*n);
  return s;
}

}  // namespace

// The terminal list and file questions, with what querant never passes.
TEST(ImsgPromptTerminal, ListPreselectionAndLayout) {
  char a[] = "alpha\nsecond line", b[] = "beta", c[] = "gamma";
  char *items[] = {a, b, c, nullptr};
  auto list = [&](int *preselect, int choices) {
    return [=](std::string &report) {
      int *selected = nullptr;
      int code = imsg_prompt_list("Pick", const_cast<char **>(items), preselect, choices, &selected);
      report = numbers(selected);
      return code;
    };
  };
  int both[] = {3, 1, -1};
  int outside[] = {4, -1};
  EXPECT_EXIT(ask_detached("\n", list(both, 1)), testing::ExitedWithCode(2),
              "  1\\) alpha\n     second line\n  2\\) beta\n.*\\[1 3\\]: \\{1,3\\}");
  EXPECT_EXIT(ask_detached("\n", list(both, 0)), testing::ExitedWithCode(2), "Number \\[1\\]: \\{1\\}");
  EXPECT_EXIT(ask_detached("\n", list(outside, 1)), testing::ExitedWithCode(2), "commas: \\{\\}");
  EXPECT_EXIT(ask_detached("x\n2,2\n", list(nullptr, 1)), testing::ExitedWithCode(2),
              "from 1 to 3: x\n.*\\{2\\}");
}

// Without a default Enter answers the empty name, as OK on the dialog's
// empty field does.
TEST(ImsgPromptTerminal, FileEnterWithoutDefaultAnswersTheEmptyName) {
  auto file = [](std::string &report) {
    char *text = nullptr;
    int code = imsg_prompt_file("File?", nullptr, "/tmp", nullptr, &text);
    report = text ? text : "(null)";
    return code;
  };
  EXPECT_EXIT(ask_detached("name\n", file), testing::ExitedWithCode(2),
              "^File\\? \\(in /tmp\\) \\{name\\}$");
  EXPECT_EXIT(ask_detached("\n", file), testing::ExitedWithCode(2),
              "^File\\? \\(in /tmp\\) \\{\\}$");
  EXPECT_EXIT(ask_detached("", file), testing::ExitedWithCode(1), "\\{\\(null\\)\\}");
}

// An interrupt that comes after the question last looked for one, but before
// it waits for input, still ends the question. Here it is already pending,
// held back by the caller's mask, when the wait begins: the question ends
// before it shows, with the screen line ended.
TEST(ImsgPromptTerminal, AnInterruptJustBeforeTheWaitAborts) {
  auto text = [](std::string &report) {
    int input[2];
    if (pipe(input) != 0) return 99;
    dup2(input[0], 0);  // input that never comes: the writing end stays open
    sigset_t interrupt;
    sigemptyset(&interrupt);
    sigaddset(&interrupt, SIGINT);
    pthread_sigmask(SIG_BLOCK, &interrupt, nullptr);
    raise(SIGINT);
    alarm(10);  // a lost interrupt would leave the question waiting for ever
    char *typed = nullptr;
    int code = imsg_prompt_text("Name?", nullptr, 0, &typed);
    report = typed ? typed : "(null)";
    return code;
  };
  EXPECT_EXIT(ask_detached("", text), testing::ExitedWithCode(1), "^\n\\{\\(null\\)\\}$");
}

// An interrupt held back while input is ready to be read (ppoll then
// returns at once without taking it) still aborts the question: the line
// read after it is not an answer.
TEST(ImsgPromptTerminal, AnInterruptWhileInputIsReadyAborts) {
  auto text = [](std::string &report) {
    sigset_t interrupt;
    sigemptyset(&interrupt);
    sigaddset(&interrupt, SIGINT);
    pthread_sigmask(SIG_BLOCK, &interrupt, nullptr);
    raise(SIGINT);
    char *typed = nullptr;
    int code = imsg_prompt_text("Name?", nullptr, 0, &typed);
    report = typed ? typed : "(null)";
    return code;
  };
  EXPECT_EXIT(ask_detached("answer\n", text), testing::ExitedWithCode(1),
              "^\n\\{\\(null\\)\\}$");
}

namespace {

volatile sig_atomic_t g_handled = 0;
void count_signal(int) { ++g_handled; }

// Asks for a text on an input that stays empty, with a handler of the
// caller's own for sig; sig is sent once the question waits, and `later`
// typed once the handler took it. Reports the answer, how often the
// handler ran, whether it is still the caller's, and whether SIGALRM, left
// to its default, is the default again.
int ask_with_handler(int sig, const std::string &later, std::string &report) {
  int input[2];
  if (pipe(input) != 0) return 99;
  dup2(input[0], 0);
  struct sigaction counted = {};
  counted.sa_handler = count_signal;
  sigemptyset(&counted.sa_mask);
  sigaction(sig, &counted, nullptr);
  // Sent once the question waits for input: sooner, the caller's handler
  // alone would take it, however slow the machine.
  const pid_t self = getpid();
  std::thread sender([self, sig, later, input] {
    sigset_t all;
    sigfillset(&all);
    pthread_sigmask(SIG_BLOCK, &all, nullptr);  // the question's thread takes it
    if (!velo_test::WaitInSyscall(self, SYS_ppoll)) return;
    kill(self, sig);
    while (g_handled == 0) sched_yield();
    (void)!write(input[1], later.data(), later.size());
  });
  alarm(60);  // a question that went on would wait for ever
  char *typed = nullptr;
  int code = imsg_prompt_text("Name?", nullptr, 0, &typed);
  sender.join();
  alarm(0);
  struct sigaction after, alarm_after;
  sigaction(sig, nullptr, &after);
  sigaction(SIGALRM, nullptr, &alarm_after);
  report = std::string(typed ? typed : "(null)") + " " + std::to_string(g_handled) +
           (after.sa_handler == count_signal ? " kept" : " lost") +
           (alarm_after.sa_handler == SIG_DFL ? " default" : " taken");
  return code;
}

}  // namespace

// SIGTERM while the question waits: the terminal is put back, then the
// signal goes to the caller's own handler; one that returns ends the
// question as aborted. A signal the caller handles itself that would not
// stop a question (a timer, a profiler: SIGUSR1 here) stays the caller's:
// its handler takes it and the question goes on to its answer. Signals
// left to their default are the caller's again once the question is over.
TEST(ImsgPromptTerminal, CallersOwnHandlersTakeTheirSignals) {
  EXPECT_EXIT(ask_detached("", [](std::string &r) { return ask_with_handler(SIGTERM, "", r); }),
              testing::ExitedWithCode(1), "\\{\\(null\\) 1 kept default\\}");
  EXPECT_EXIT(
      ask_detached("", [](std::string &r) { return ask_with_handler(SIGUSR1, "name\n", r); }),
      testing::ExitedWithCode(2), "\\{name 1 kept default\\}");
}

// The reading of list answers that the terminal and the remote client share,
// at its edges; the answers a user gives are run on every surface in
// querant's list-answer test.
TEST(ImsgReadItemNumbers, EdgesOfTheReading) {
  struct Row {
    const char *text;
    int count;
    int several;
    std::vector<int> chosen;  // ended by -1; empty: refused
  } rows[] = {
      {"3 , 2 ,1", 3, 1, {1, 2, 3, -1}},
      {"02,\t1\n", 3, 1, {1, 2, -1}},
      {"\r\n1\v\f", 3, 0, {1, -1}},
      {"", 0, 0, {-1}},
      {"1", 0, 1, {}},
      {"2147483647", 3, 1, {}},
      {"99999999999999999999", 3, 1, {}},
      {"1;2", 3, 1, {}},
      {"1, ,2", 3, 1, {}},
      {"\xef\xbc\x91", 3, 1, {}},  // a full-width digit one
  };
  for (const Row &row : rows) {
    SCOPED_TRACE(std::string("\"") + row.text + "\" of " + std::to_string(row.count));
    std::vector<int> numbers(size_t(row.count) + 1, 0);
    int chosen = imsg_read_item_numbers(row.text, row.count, row.several, numbers.data());
    EXPECT_EQ(chosen, int(row.chosen.size()) - 1);
    if (chosen >= 0) {
      numbers.resize(size_t(chosen) + 1);
      EXPECT_EQ(numbers, row.chosen);
    }
  }
}
