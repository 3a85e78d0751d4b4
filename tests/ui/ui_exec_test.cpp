// Launching programs: the word splitter of a launch line, the exec itself in
// child processes (fake programs record the argument vector they got), the
// PATH search, and the editor launch, which must never let a file name reach
// a shell unquoted and must leave no zombie behind.
#include "ui_exec.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>
#include <vector>

#include "ui_exec_internal.h"
#include "support/child_process.h"
#include "support/process.h"
#include "support/scoped_env.h"
#include "support/tempdir.h"
#include "support/text.h"
#include "support/wait.h"

namespace {

using velo_test::ChildResult;
using velo_test::ends_with;  // errors reach standard error behind the message layer's prefix
using velo_test::run_in_child;
using velo_test::TempDir;
using Words = std::vector<std::string>;

// A program that writes its arguments, one a line, to `record` and exits.
std::string write_recorder(const TempDir &dir, const std::string &name, const std::string &record) {
  // The record is written under a ".part" name and moved into place when complete, so a reader
  // that polls for `record` does not see half of it. Both paths stand in single quotes in the
  // script and must not contain one.
  std::string path = dir.write(name, "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" + record +
                                         ".part'\nmv '" + record + ".part' '" + record + "'\n");
  chmod(path.c_str(), 0755);
  return path;
}

// The lines a detached recorder wrote, once it has written them.
Words wait_for_record(const std::string &record) {
  // Stays in the result when no record was read, so a missing record cannot pass for an empty
  // argument list.
  Words lines = {"<no record>"};
  velo_test::Wait("the record " + record).every(10).quiet().until([&] {
    bool exists = false;
    std::string text = TempDir::read(record, &exists);
    if (!exists) return false;
    lines.clear();
    size_t at = 0, nl;
    // Each newline ends one argument, so an empty argument survives as an empty entry: "a\n\n"
    // gives {"a", ""}.
    while ((nl = text.find('\n', at)) != std::string::npos) {
      lines.push_back(text.substr(at, nl - at));
      at = nl + 1;
    }
    return true;
  });
  return lines;
}

// With WNOHANG, waitpid answers 0 for a child still running and a pid for a zombie; -1 with ECHILD
// means there is neither. A zombie found here is reaped, so a second call may answer differently.
bool no_child_left() {
  int status;
  return waitpid(-1, &status, WNOHANG) == -1 && errno == ECHILD;
}

// Every single blank ends a word, so two in a row leave an empty word between them, and a blank at
// either end adds one there. A tab does not separate, quotes may open and close inside a word, and
// a lone backslash at the end is dropped.
TEST(UiExecSplit, BlanksQuotesAndBackslashes) {
  struct {
    const char *line;
    Words words;
  } cases[] = {
      {"a \"b c\" d\\ e", {"a", "b c", "d e"}},
      {"a  b", {"a", "", "b"}},
      {" a", {"", "a"}},
      {"a ", {"a", ""}},
      {"", {""}},
      {"a\\", {"a"}},
      {"a\\\"b \\\\c", {"a\"b", "\\c"}},
      {"\"a b\"c\"\" d", {"a bc", "d"}},
      {"a\tb", {"a\tb"}},
      {"/bin/sh /tmp/x", {"/bin/sh", "/tmp/x"}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(uiExecSplitLine(c.line), c.words);
  }
}

TEST(UiExec, ReplacesTheProcessWithTheSplitLine) {
  TempDir dir;
  std::string record = dir.file("argv");
  std::string program = write_recorder(dir, "rec", record);
  // A successful exec never returns to the lambda, so the exit code is the recorder's own. The two
  // blanks at the end account for the two empty words expected below.
  ChildResult r =
      run_in_child([&] { uiExec((program + " a \"b c\" d\\ e  ").c_str(), 0, nullptr); });
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(wait_for_record(record), (Words{"a", "b c", "d e", "", ""}));
}

TEST(UiExec, ShellFlagRunsTheFileThroughBinSh) {
  TempDir dir;
  std::string marker = dir.file("ran");
  // Not executable: only "/bin/sh <path>" can run it.
  std::string script = dir.write("script", "echo \"$0\" > '" + marker + "'\n");
  ChildResult r = run_in_child([&] { uiExec(script.c_str(), 1, nullptr); });
  EXPECT_EQ(r.exit_code, 0) << r.err;
  // No waiting here: the shell took the place of the child itself, so the script is over once
  // run_in_child has the exit code.
  EXPECT_EQ(TempDir::read(marker), script + "\n");
}

std::string g_seen_line;
// The result is split after the callback has run, which is why "added" arrives as an argument of
// its own.
char *Rewrite(const char *line) {
  g_seen_line = line;
  return strdup((g_seen_line + " added").c_str());
}
char *Refuse(const char *) { return nullptr; }

TEST(UiExec, CallbackRewritesOrRefusesTheLine) {
  TempDir dir;
  std::string record = dir.file("argv");
  std::string program = write_recorder(dir, "rec", record);
  ChildResult r = run_in_child([&] { uiExec(program.c_str(), 0, Rewrite); });
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(wait_for_record(record), (Words{"added"}));

  // The message quotes the line with "/bin/sh " in front, so the shell flag has been applied by
  // the time a refusal is reported.
  r = run_in_child([&] { uiExec("/bin/true x", 1, Refuse); });
  EXPECT_EQ(r.exit_code, 255);
  EXPECT_PRED2(ends_with, r.err,
               "uiExec() callback unable to construct exec string\n"
               "\tsource string was \"/bin/sh /bin/true x\"\n");
}

TEST(UiExec, FailedExecPrintsTheErrorAndExits255) {
  ChildResult r = run_in_child([] { uiExec("/nonexistent/prog a", 0, nullptr); });
  // A wait status keeps just the low eight bits of an exit code, so -1 reads as 255.
  EXPECT_EQ(r.exit_code, 255);
  EXPECT_PRED2(ends_with, r.err, " /nonexistent/prog:  No such file or directory\n");
  // No PATH search: a bare name is not a path.
  r = run_in_child([] { uiExec("true", 0, nullptr); });
  EXPECT_EQ(r.exit_code, 255);
  EXPECT_PRED2(ends_with, r.err, " true:  No such file or directory\n");
}

TEST(UiExec, TracesTheLineAndVectorOnlyWhenAsked) {
  // Verbosity and the module's trace level must both reach 3. The first two runs lower one of them
  // each and expect silence; /bin/true prints nothing, so any text comes from uiExec.
  ChildResult quiet = run_in_child([] { uiExec("/bin/true a", 0, nullptr); },
                                   {{"IMSG_VERBOSITY", "3"}, {"IMSG_TRACE", "ui/uiUtl:2"}});
  EXPECT_EQ(quiet.exit_code, 0);
  EXPECT_EQ(quiet.err, "");
  quiet = run_in_child([] { uiExec("/bin/true a", 0, nullptr); },
                       {{"IMSG_VERBOSITY", "2"}, {"IMSG_TRACE", "ui/uiUtl:3"}});
  EXPECT_EQ(quiet.err, "");
  ChildResult traced = run_in_child([] { uiExec("/bin/true a", 0, nullptr); },
                                    {{"IMSG_VERBOSITY", "3"}, {"IMSG_TRACE", "ui/uiUtl:3"}});
  EXPECT_EQ(traced.exit_code, 0);
  EXPECT_EQ(traced.err, "Child - uiExec( /bin/true a )\nChild process argv =\n /bin/true a NULL\n");
}

struct ResolveCase {
  const char *path_var;  // null: PATH unset
  const char *word;
  std::string expected;  // "@" stands for the working directory
};

TEST(UiExecMakeNewArgv, ResolvesTheFirstWordAndCopiesTheRest) {
  TempDir dir;
  std::string ls = dir.write("ls", "#!/bin/sh\n");
  chmod(ls.c_str(), 0755);
  dir.write("plain", "not executable\n");
  // The working directory belongs to the whole test process, so it is saved here and put back at
  // the end, before `dir` goes out of scope.
  std::string old_cwd(4096, '\0');
  ASSERT_NE(getcwd(&old_cwd[0], old_cwd.size()), nullptr);
  old_cwd.resize(old_cwd.find('\0'));
  ASSERT_EQ(chdir(dir.path().c_str()), 0);
  // "@" is replaced by getcwd's spelling, which has symbolic links resolved and may differ from
  // dir.path().
  char real[4096];
  ASSERT_NE(getcwd(real, sizeof real), nullptr);
  const std::string long_path = "/" + std::string(1100, 'd') + ":/bin";
  // Relative results are joined to the working directory without tidying: the entry "./" and the
  // word "ls" give "@/.//ls". A word with a slash skips the PATH search, and a word that is not
  // found stays as it was.
  ResolveCase cases[] = {
      {"/nonexistent:/bin", "ls", "/bin/ls"},
      {".:/bin", "ls", "@/./ls"},
      {"../x:./:/bin", "ls", "@/.//ls"},
      {"/nonexistent:/also-not", "ls", "ls"},
      {nullptr, "ls", "ls"},
      {".", "plain", "plain"},  // not executable
      {".:/bin", "/abs/prog", "/abs/prog"},
      {".:/bin", "a/b", "@/a/b"},
      {long_path.c_str(), "sh", "/bin/sh"},  // an over-long candidate is skipped
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(std::string(c.path_var ? c.path_var : "(unset)").substr(0, 40) + " " + c.word);
    velo_test::ScopedEnv path("PATH", c.path_var);
    std::string word = c.word;
    char arg1[] = "x y", *argv[] = {&word[0], arg1, nullptr};
    int count = 0;
    char **out = nullptr;
    uiExecMakeNewArgv(2, argv, &count, &out);
    ASSERT_NE(out, nullptr);
    std::string expected = c.expected;
    if (expected[0] == '@') expected = real + expected.substr(1);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(out[0], expected);
    EXPECT_STREQ(out[1], "x y");
    // The words are copies, not the caller's pointers, so each one is freed below and then the
    // vector itself.
    EXPECT_NE(out[1], arg1);
    EXPECT_EQ(out[2], nullptr);
    for (char **p = out; *p; ++p) free(*p);
    free(out);
  }
  EXPECT_EQ(chdir(old_cwd.c_str()), 0);
}

// The editor choice is made once per process: each case runs in a child.
TEST(UiEditFiles, NoEditorSetGivesOneEvenAfterSettingOneLater) {
  ChildResult r = run_in_child(
      [] {
        int first = uiEditFiles("a.txt");
        setenv("EDITOR", "vi", 1);
        setenv("WINEDITOR", "xed", 1);
        // The parent sees nothing but the exit code, so both answers are folded into it.
        std::exit(first == 1 && uiEditFiles("a.txt") == 1 ? 0 : 1);
      },
      {{"EDITOR", nullptr}, {"WINEDITOR", nullptr}});
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_EQ(r.err, "");
}

TEST(UiEditFiles, WindowEditorGetsTheNamesAsArgumentsAndNoShellSeesThem) {
  TempDir dir;
  std::string record = dir.file("argv");
  std::string editor = write_recorder(dir, "xed", record);
  // The setting is a shell command of the user's: options are kept.
  std::string setting = editor + " -n";
  ChildResult r = run_in_child(
      [&] {
        // Were a shell to run the names, its touch would create files in this directory, where the
        // parent looks afterwards.
        ASSERT_EQ(chdir(dir.path().c_str()), 0);
        // Runs of blanks and tabs count as one separator here, unlike in uiExecSplitLine: the two
        // blanks after "a.txt" give no empty name.
        int result = uiEditFiles("a.txt  x;touch pwned $(touch\tpwned2)");
        // Checked straight after the call: the editor may still be running, but it must not be a
        // child of the caller. That is also why the parent has to wait for the record.
        std::exit(result == 0 && no_child_left() ? 0 : 1);
      },
      {{"WINEDITOR", setting.c_str()}, {"EDITOR", "vi"}});
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(wait_for_record(record),
            (Words{"-n", "a.txt", "x;touch", "pwned", "$(touch", "pwned2)"}));
  EXPECT_NE(access(dir.file("pwned").c_str(), F_OK), 0);
  EXPECT_NE(access(dir.file("pwned2").c_str(), F_OK), 0);
}

TEST(UiEditFiles, TerminalEditorRunsTheTerminalWithTheEditorAndNames) {
  TempDir dir;
  std::string record = dir.file("argv");
  write_recorder(dir, "xterm", record);
  // The fake xterm's directory comes first so that it wins over a real one; the system directories
  // stay because the recorder script needs mv.
  std::string path = dir.path() + ":/bin:/usr/bin";
  ChildResult r =
      run_in_child([] { std::exit(uiEditFiles("a.txt b.txt") == 0 && no_child_left() ? 0 : 1); },
                   {{"WINEDITOR", nullptr}, {"EDITOR", "vi"}, {"PATH", path.c_str()}});
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(wait_for_record(record),
            (Words{"-geometry", "80x40+100+100", "-title", "xterm", "-e", "vi", "a.txt", "b.txt"}));
}

TEST(UiEditFiles, NoTerminalIsReported) {
  TempDir dir;
  // PATH holds nothing but an empty directory, so no terminal can be found whatever the machine
  // has installed.
  ChildResult r =
      run_in_child([] { std::exit(uiEditFiles("a.txt") == -1 ? 0 : 1); },
                   {{"WINEDITOR", nullptr}, {"EDITOR", "vi"}, {"PATH", dir.path().c_str()}});
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_PRED2(ends_with, r.err,
               "Unable to find a terminal emulator in which to run the editor.\n"
               "\tCheck your PATH environment variable.");
}

TEST(UiEditTerminalArgv, GeometryFallbacksAndOneArgumentQuoting) {
  fileutl_terminal_t full = {
      "/usr/bin/xterm", "xterm", "-geometry", "%dx%d+%d+%d", "+%d+%d", "%dx%d", "-title", "-e", 0};
  EXPECT_EQ(uiEditTerminalArgv(full, "vi", "a.txt b.txt"),
            (Words{"xterm", "-geometry", "80x40+100+100", "-title", "xterm", "-e", "vi", "a.txt",
                   "b.txt"}));
  // With no combined format the position format is used, giving "+100+100". The null title and
  // exec options add no words, and the final 1 asks for the editor and names as one argument.
  fileutl_terminal_t t = {"/t", "term", "-g", nullptr, "+%d+%d", "%dx%d", nullptr, nullptr, 1};
  EXPECT_EQ(uiEditTerminalArgv(t, "vi -R", "a.txt x;touch>pwned it's"),
            (Words{"term", "-g", "+100+100", "vi -R a.txt 'x;touch>pwned' 'it'\\''s'"}));
  // Without a position format the size format is next, giving "80x40"; without a geometry option
  // the geometry is left out altogether.
  t.position_format = nullptr;
  t.geometry_option = "-g";
  EXPECT_EQ(uiEditTerminalArgv(t, "vi", "")[2], "80x40");
  t.geometry_option = nullptr;
  EXPECT_EQ(uiEditTerminalArgv(t, "vi", "a"), (Words{"term", "vi a"}));

  // What a terminal's shell makes of the one argument creates nothing.
  TempDir dir;
  // back() is the whole command, since `t` still asks for one argument. Running it through a real
  // shell tests the quoting itself and not just its spelling.
  std::string command = uiEditTerminalArgv(t, "true", "x;touch>pwned $(touch\tp2)").back();
  std::string run = "cd '" + dir.path() + "' && " + command;
  EXPECT_EQ(system(run.c_str()), 0);
  EXPECT_NE(access(dir.file("pwned").c_str(), F_OK), 0);
  EXPECT_NE(access(dir.file("p2").c_str(), F_OK), 0);
}

}  // namespace
