// Help display against a fake product tree whose help script records its
// arguments: topic paths per kind, no shell between the topic and the
// script, the command-length limit, start failures, the help roots, and
// every text of the library's calls given as null (a table checked against
// the library's exports).
#include <gtest/gtest.h>
#include <signal.h>
#include <stdarg.h>
#include <stdio.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <vector>

#include "gu.h"
#include "gu_test.h"
#include "support/child_process.h"
#include "support/imsg_capture.h"
#include "support/null_table.h"
#include "support/scoped_env.h"
#include "support/tempdir.h"
#include "tbs.h"

namespace {

// Asks for help topics in a temporary product tree and reads back what the script there was given.
// SetUp points VELO_HOME at tree_ and installs kRecorder as doc/help_hlsv.sh; a run overwrites the
// argv file and adds a line to the runs file, so argv() tells of the latest run and runs() counts
// them all. Failures show as message 13 in an ImsgCapture, compared through row13(). The later
// tests turn to the directories the library answers, which depend on the help root and
// VELOHELPOVERRIDE, both shared by the whole process.
const char kTopics[] = "/com.quorl.ostrel.tarsel.hlp.ux.doc/topics/";

// Each argument is written with a NUL after it, a byte no argument can hold, so blanks, quotes and
// newlines come back exactly.
const char kRecorder[] =
    "#!/bin/sh\n"
    "d=$(dirname \"$0\")/..\n"
    "printf '%s\\0' \"$@\" > \"$d/argv\"\n"
    "echo run >> \"$d/runs\"\n";

// The tests expect status 1 for a command line that is too long and 2 for a script that could not
// be started.
std::string row13(int status) {
  char text[256];
  snprintf(text, sizeof text, _gu_gu_msg_table.texts[13], status);
  return text;
}

class GuHelp : public GuTest {
 protected:
  void SetUp() override {
    GuTest::SetUp();
    home_ = std::make_unique<velo_test::ScopedEnv>("VELO_HOME", tree_.path().c_str());
    // An override left in the caller's environment would replace the directories the tests expect.
    override_ = std::make_unique<velo_test::ScopedEnv>("VELOHELPOVERRIDE", nullptr);
    mkdir(tree_.file("doc").c_str(), 0755);
    mkdir(tree_.file("common").c_str(), 0755);
    install_script(kRecorder);
  }

  void install_script(const std::string &text) {
    std::string path = tree_.write("doc/help_hlsv.sh", text);
    // The script is started as a program, so it needs its execute bits.
    chmod(path.c_str(), 0755);
  }
  std::string product() {
    char buf[TBS_PRODUCT_DIR_MAX];
    // The answer is copied into a std::string before buf goes out of scope.
    return tbs_product_dir(buf, "");
  }
  std::string common() {
    char buf[TBS_PRODUCT_DIR_MAX];
    return tbs_product_common_dir(buf, "");
  }
  int runs() {
    std::string text = velo_test::TempDir::read(tree_.file("runs"));
    int n = 0;
    for (char c : text) n += c == '\n';
    return n;
  }
  // Splits at each NUL, so "a\0b\0" gives {"a", "b"} and an empty argument is kept as an empty
  // string.
  std::vector<std::string> argv() {
    std::string text = velo_test::TempDir::read(tree_.file("argv"));
    std::vector<std::string> args;
    size_t start = 0;
    for (size_t end; (end = text.find('\0', start)) != std::string::npos; start = end + 1)
      args.push_back(text.substr(start, end - start));
    return args;
  }
  // The length of the command line the topic path gives.
  size_t command_length(const std::string &topic_path) {
    // The three ones are the blanks between script, common directory, product directory and topic
    // path. The product directory ends in a slash, so none is added before doc.
    return product().size() + strlen("doc/help_hlsv.sh") + 1 + common().size() + 1 +
           product().size() + 1 + topic_path.size();
  }

  // Declared before the environment guards, so it is destroyed after them: VELO_HOME is put back
  // before the tree goes.
  velo_test::TempDir tree_;
  std::unique_ptr<velo_test::ScopedEnv> home_, override_;
};

TEST_F(GuHelp, KindsBuildTheirTopicPaths) {
  struct Case {
    int kind;
    const char *topic;
    std::string path;  // empty: nothing runs
    int result;
  };
  // The tutorial and about kinds have fixed pages and ignore the topic; a null topic gives the
  // bare topics directory; kinds 2 and 0 are unknown, answer 0 and run nothing.
  const Case cases[] = {
      {GU_HELP_TOPIC, "intro", std::string(kTopics) + "intro", 1},
      {GU_HELP_TOPIC_DEFAULT, "intro", std::string(kTopics) + "intro/default_topic.htm", 1},
      {GU_HELP_TUTORIAL, "ignored",
       "/com.quorl.ostrel.tarsel.tutorial.doc/topics/default_topic.htm", 1},
      {GU_HELP_ABOUT, "ignored", "/com.quorl.help.hs.doc/using_system/about_the_system.html", 1},
      {GU_HELP_TOPIC, nullptr, kTopics, 1},
      {2, "intro", "", 0},
      {0, "intro", "", 0},
  };
  int expected_runs = 0;
  for (const Case &c : cases) {
    // Removes the last case's record, so that it cannot pass for this one's.
    unlink(tree_.file("argv").c_str());
    velo_test::ImsgCapture capture;
    // The first argument is an address that cannot be read, so the call would crash if it followed
    // it.
    EXPECT_EQ(gu_help(reinterpret_cast<void *>(0x1), c.topic, c.kind), c.result) << c.kind;
    EXPECT_EQ(capture.text(), "") << c.kind;
    if (c.path.empty()) {
      EXPECT_EQ(runs(), expected_runs) << c.kind;
      continue;
    }
    ++expected_runs;
    EXPECT_EQ(runs(), expected_runs) << c.kind;
    EXPECT_EQ(argv(), (std::vector<std::string>{common(), product(), c.path})) << c.kind;
  }
  EXPECT_EQ(product(), tree_.path() + "/");
}

TEST_F(GuHelp, TopicReachesTheScriptAsOneArgumentAndNeverAShell) {
  // An empty working directory, where files made by a stray shell would land and be seen.
  velo_test::TempDir cwd;
  char old[4096];
  ASSERT_NE(getcwd(old, sizeof old), nullptr);
  ASSERT_EQ(chdir(cwd.path().c_str()), 0);
  // A shell would run a second command at the semicolon, another inside $( ), and expand the star;
  // the script must get all of it as plain text.
  const std::string topic = "x; touch PWNED $(touch P2) *";
  EXPECT_EQ(gu_help(nullptr, topic.c_str(), GU_HELP_TOPIC), 1);
  ASSERT_EQ(chdir(old), 0);
  EXPECT_EQ(argv(), (std::vector<std::string>{common(), product(), kTopics + topic}));
  for (const std::string &dir : {cwd.path(), tree_.path(), tree_.file("doc")})
    for (const char *name : {"PWNED", "P2"})
      EXPECT_NE(access((dir + "/" + name).c_str(), F_OK), 0) << dir << "/" << name;
}

TEST_F(GuHelp, CommandLineLimitIsTenTwentyThreeCharacters) {
  // Fills the topic path so that the whole command has exactly 1023 characters. If the command
  // with "/" alone takes 200, 823 letters are added, giving a path of 824.
  std::string fits = "/" + std::string(1023 - command_length("/"), 't');
  ASSERT_EQ(command_length(fits), 1023u);
  velo_test::ImsgCapture capture;
  hlsv_show_help(fits.c_str());
  EXPECT_EQ(runs(), 1);
  EXPECT_EQ(argv().back(), fits);
  EXPECT_EQ(capture.text(), "");

  // One character more makes 1024: nothing runs, so the count stays at 1, and the message carries
  // status 1.
  hlsv_show_help((fits + "u").c_str());
  EXPECT_EQ(runs(), 1);
  EXPECT_NE(capture.text().find(row13(1)), std::string::npos) << capture.text();

  // A topic beyond every buffer is refused whole, never cut.
  capture.clear();
  // The answer is still 1, since it tells that the kind is known and not that the script ran.
  EXPECT_EQ(gu_help(nullptr, std::string(5000, 'y').c_str(), GU_HELP_TOPIC_DEFAULT), 1);
  EXPECT_EQ(runs(), 1);
  EXPECT_NE(capture.text().find(row13(1)), std::string::npos) << capture.text();
}

TEST_F(GuHelp, StartFailuresPrintStatusTwo) {
  velo_test::ImsgCapture capture;
  unlink(tree_.file("doc/help_hlsv.sh").c_str());
  EXPECT_EQ(gu_help(nullptr, "intro", GU_HELP_TOPIC), 1);
  EXPECT_NE(capture.text().find(row13(2)), std::string::npos) << capture.text();

  capture.clear();
  // A directory in the script's place exists and has its execute bits, but cannot be executed, so
  // a check for those alone would not catch it.
  mkdir(tree_.file("doc/help_hlsv.sh").c_str(), 0755);
  hlsv_show_help("/t");
  EXPECT_NE(capture.text().find(row13(2)), std::string::npos) << capture.text();
  EXPECT_EQ(runs(), 0);
}

TEST_F(GuHelp, ScriptWithoutInterpreterLineRunsThroughTheShell) {
  // Without the #! line the kernel refuses the file with ENOEXEC, so it has to be handed to a
  // shell, with its arguments still kept apart.
  install_script(std::string(kRecorder).substr(strlen("#!/bin/sh\n")));
  velo_test::ImsgCapture capture;
  hlsv_show_help("/plain");
  EXPECT_EQ(runs(), 1);
  EXPECT_EQ(argv(), (std::vector<std::string>{common(), product(), "/plain"}));
  EXPECT_EQ(capture.text(), "");
}

// A host that reaps every child in its SIGCHLD handler must not take the
// script's status from under the wait.
int g_reaped = 0;
void reap(int) {
  while (waitpid(-1, nullptr, WNOHANG) > 0) ++g_reaped;
}

TEST_F(GuHelp, HostChildHandlerDoesNotBreakTheWait) {
  struct sigaction sa = {}, old;
  sa.sa_handler = reap;
  sigemptyset(&sa.sa_mask);
  sigaction(SIGCHLD, &sa, &old);
  velo_test::ImsgCapture capture;
  hlsv_show_help("/a");
  // A second call shows that the first left the signal handling in working order.
  hlsv_show_help("/b");
  sigaction(SIGCHLD, &old, nullptr);
  EXPECT_EQ(runs(), 2);
  EXPECT_EQ(argv().back(), "/b");
  // The handler collected no child, so both statuses were left for the library's own wait.
  EXPECT_EQ(g_reaped, 0);
  EXPECT_EQ(capture.text(), "");
}

TEST_F(GuHelp, NullTopicPathDoesNothing) {
  velo_test::ImsgCapture capture;
  hlsv_show_help(nullptr);
  EXPECT_EQ(runs(), 0);
  EXPECT_EQ(capture.text(), "");
}

// Calls that take no text: no pointer, or only a counted block, whose
// header a null or foreign block fails as a bad block (the report and abort
// the block layer makes on purpose).
const std::vector<velo_test::NullExempt> kNoText = {
    {{"gu_abort", "gu_malloc", "gu_trace_chain", "libvelogu_copyright_array",
      "libvelogu_print_verid"},
     "no pointer argument"},
    {{"gu_add_ref", "gu_add_traced_block", "gu_delete_ref", "gu_delete_traced_block", "gu_free",
      "gu_get_ref", "gu_get_ref_count", "gu_realloc"},
     "counted blocks of the library's own making"},
};

// Every call of the library that takes a text, given a null one, in a child
// of its own: gu_strdup refuses it; the help calls take it as the empty
// text, as they have no failure to answer with.
TEST_F(GuHelp, NullTextsAreRefusedOrTakenAsEmpty) {
  const std::string doc_help = product() + "doc/help/";
  // kTopics already ends in a slash, so an empty topic gives a path with two:
  // topics//default_topic.htm.
  const std::string topic_default = std::string(kTopics) + "/default_topic.htm";
  const std::vector<velo_test::NullRow> rows = {
      {{"gu_strdup"},
       "gu_strdup(null)", [] { EXPECT_EQ(gu_strdup(nullptr), nullptr); }},
      {{"gu_help"},
       "gu_help(arg, null, topic kinds)",
       [&] {
         // Counted from here, as other rows run the script in the same tree; the two known kinds
         // add two runs and kind 2 adds none.
         const int before = runs();
         EXPECT_EQ(gu_help(nullptr, nullptr, GU_HELP_TOPIC), 1);
         EXPECT_EQ(argv().back(), kTopics);
         EXPECT_EQ(gu_help(nullptr, nullptr, GU_HELP_TOPIC_DEFAULT), 1);
         EXPECT_EQ(argv().back(), topic_default);
         EXPECT_EQ(gu_help(nullptr, nullptr, 2), 0);
         EXPECT_EQ(runs(), before + 2);
       }},
      {{"gu_help_unix"},
       "gu_help_unix(arg, null, kind)",
       [&] {
         EXPECT_EQ(gu_help_unix(nullptr, nullptr, GU_HELP_TOPIC_DEFAULT), 1);
         EXPECT_EQ(argv().back(), topic_default);
       }},
      {{"hlsv_show_help"},
       "hlsv_show_help(null)",
       [&] {
         const int before = runs();
         hlsv_show_help(nullptr);
         EXPECT_EQ(runs(), before);
       }},
      {{"gu_set_help_root"},
       "gu_set_help_root(null) clears the root",
       [&] {
         // A root is set first, so that the null call has something to clear.
         gu_set_help_root("/h/");
         gu_set_help_root(nullptr);
         EXPECT_EQ(std::string(gu_get_dir("doc/help/")), doc_help);
       }},
      {{"gu_get_dir", "gu_get_applet_help_dir"},
       "gu_get_dir(null) and gu_get_applet_help_dir(null)",
       [&] {
         EXPECT_EQ(std::string(gu_get_dir(nullptr)), product());
         EXPECT_EQ(std::string(gu_get_applet_help_dir(nullptr)), doc_help);
         gu_set_help_root("/h/");
         EXPECT_STREQ(gu_get_applet_help_dir(nullptr), "/h/");
       }},
      {{"libvelogu_sprintf_verid"},
       "libvelogu_sprintf_verid(null): the length, nothing written",
       [] {
         char line[1024];
         // Both calls must answer the same length, so a caller can ask with null before it makes
         // room.
         EXPECT_EQ(libvelogu_sprintf_verid(nullptr), libvelogu_sprintf_verid(line));
       }},
  };
  // A call the library exports must have a row here or a place in kNoText, so a new export needs
  // one of the two.
  velo_test::expect_rows_cover_exports({VELO_LIBVELOGU_PATH}, rows, kNoText);
  velo_test::run_null_rows(rows);
}

TEST_F(GuHelp, TracesEntryExitAndUnsupportedKinds) {
  velo_test::ScopedEnv verbosity("IMSG_VERBOSITY", "3");
  velo_test::ScopedEnv trace("IMSG_TRACE", "gu_help:3");
  velo_test::ImsgCapture capture;
  EXPECT_EQ(gu_help(nullptr, "x", 2), 0);
  char entered[128], returning[128];
  snprintf(entered, sizeof entered, _gu_msg_gu_msg_table.texts[0], "gu_help");
  snprintf(returning, sizeof returning, _gu_msg_gu_msg_table.texts[1], "gu_help");
  // The whole text is compared, so a further trace line at this level would fail the test.
  EXPECT_EQ(capture.text(),
            std::string(entered) + "Unsupported gu_help command: 2\n" + returning);
}

TEST_F(GuHelp, RootsAndOverride) {
  const std::string doc_help = product() + "doc/help/";
  EXPECT_EQ(std::string(gu_get_dir("doc/help/")), doc_help);
  EXPECT_EQ(std::string(gu_get_applet_help_dir("tool")), doc_help + "tool");

  // A root without a closing slash is given one, and it takes the place of the directory asked
  // for: "ignored/" does not appear in the answer.
  gu_set_help_root("/opt/help");
  EXPECT_STREQ(gu_get_dir("ignored/"), "/opt/help/");
  gu_set_help_root("/h/");
  EXPECT_STREQ(gu_get_dir(""), "/h/");
  EXPECT_STREQ(gu_get_applet_help_dir("tool"), "/h/tool");

  {
    // Set but empty is not the same as unset: it still wins over the root "/h/" and leaves only
    // the applet's name.
    velo_test::ScopedEnv empty("VELOHELPOVERRIDE", "");
    EXPECT_STREQ(gu_get_dir("x"), "");
    EXPECT_STREQ(gu_get_applet_help_dir("tool"), "tool");
  }
  {
    velo_test::ScopedEnv over("VELOHELPOVERRIDE", "/over/");
    EXPECT_STREQ(gu_get_applet_help_dir("tool"), "/over/tool");
  }

  // Long roots and applet names come back whole.
  std::string root = "/" + std::string(3000, 'r');
  gu_set_help_root(root.c_str());
  std::string applet(2000, 'a');
  // The answer has 3001 + 1 + 2000 = 5002 characters.
  EXPECT_EQ(std::string(gu_get_applet_help_dir(applet.c_str())), root + "/" + applet);

  gu_set_help_root("");  // an empty root clears it
  EXPECT_EQ(std::string(gu_get_dir("doc/help/")), doc_help);
}

}  // namespace
