// Help display: turns a help request into a topic path and runs the
// product's help start script with it; tells tools where help files live.
#include <errno.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>

#include <string>

#include "gu.h"
#include "gu_msg_tables.h"
#include "imsg.h"
#include "strutl.h"
#include "tbs.h"

extern char **environ;

namespace {

const char kHelpTopics[] = "/com.quorl.ostrel.tarsel.hlp.ux.doc/topics/";
const char kDefaultTopic[] = "/default_topic.htm";
const char kTutorial[] = "/com.quorl.ostrel.tarsel.tutorial.doc/topics/default_topic.htm";
const char kAbout[] = "/com.quorl.help.hs.doc/using_system/about_the_system.html";
const char kScriptDir[] = "doc/";
const char kScript[] = "help_hlsv.sh";

// The root and the two results grow as needed, so that no root, override or
// applet name is ever cut; each result stays valid until the next call of
// its function.
struct HelpState {
  std::string RootPath;
  std::string dir_result;
  std::string applet_result;
};
HelpState g_help;

bool trace_on(int level) {
  return imsg_get_desired_verbosity() > level - 1 && imsg_should_trace("gu_help", level);
}

void start_failed(int status) {
  imsg_print(IMSG_ERROR, &_gu_gu_msg_table, GU_MSG_HELP_START, status);
}

// Runs argv[0] with argv and waits for it as system() would: SIGCHLD blocked
// so that a host's handler cannot reap the child, SIGINT and SIGQUIT ignored
// meanwhile, the child starting with the original mask and default
// dispositions. The spawn's error number, 0 when the child ran.
int spawn_and_wait(char *const argv[]) {
  struct sigaction ignore = {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  struct sigaction old_int, old_quit;
  sigset_t block, old_mask;
  sigemptyset(&block);
  sigaddset(&block, SIGCHLD);
  sigprocmask(SIG_BLOCK, &block, &old_mask);
  sigaction(SIGINT, &ignore, &old_int);
  sigaction(SIGQUIT, &ignore, &old_quit);

  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  sigset_t defaults;
  sigemptyset(&defaults);
  if (old_int.sa_handler != SIG_IGN) sigaddset(&defaults, SIGINT);
  if (old_quit.sa_handler != SIG_IGN) sigaddset(&defaults, SIGQUIT);
  posix_spawnattr_setsigdefault(&attr, &defaults);
  posix_spawnattr_setsigmask(&attr, &old_mask);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);

  pid_t pid = -1;
  int error = posix_spawn(&pid, argv[0], nullptr, &attr, argv, environ);
  if (error == ENOEXEC) {
    // A script without "#!": the shell runs it, as it would have under system().
    char sh[] = "/bin/sh";
    char *sh_argv[] = {sh, argv[0], argv[1], argv[2], argv[3], nullptr};
    error = posix_spawn(&pid, sh, nullptr, &attr, sh_argv, environ);
  }
  posix_spawnattr_destroy(&attr);
  if (error == 0) {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
  }

  sigaction(SIGINT, &old_int, nullptr);
  sigaction(SIGQUIT, &old_quit, nullptr);
  sigprocmask(SIG_SETMASK, &old_mask, nullptr);
  return error;
}

}  // namespace

extern "C" {

void hlsv_show_help(const char *topic_path) {
  if (topic_path == nullptr) return;
  char common[TBS_PRODUCT_DIR_MAX];
  char product[TBS_PRODUCT_DIR_MAX];
  tbs_product_common_dir(common, "");
  tbs_product_dir(product, "");
  // The command line of old, "script common product topic", still bounds
  // what may run: at most 1023 characters.
  char command[1024];
  if (strutl_concat(command, sizeof command, 9, product, kScriptDir, kScript, " ", common, " ",
                    product, " ", topic_path) != 0) {
    start_failed(1);
    return;
  }
  // The topic comes from the calling tool: it travels as one argument and
  // never meets a shell.
  std::string script = std::string(product) + kScriptDir + kScript;
  std::string topic = topic_path;
  char *argv[] = {&script[0], common, product, &topic[0], nullptr};
  if (spawn_and_wait(argv) != 0) start_failed(2);
}

int gu_help_unix(void *arg, const char *topic, int kind) {
  (void)arg;
  if (trace_on(3))
    imsg_print_shared(IMSG_TRACE, "gu_help", reinterpret_cast<const char *>(&_gu_msg_gu_msg_table),
                      GU_TRACE_ENTERED, "gu_help");
  const char *text = topic != nullptr ? topic : "";
  int result = 1;
  switch (kind) {
    case GU_HELP_TOPIC:
      hlsv_show_help((std::string(kHelpTopics) + text).c_str());
      break;
    case GU_HELP_TOPIC_DEFAULT:
      hlsv_show_help((std::string(kHelpTopics) + text + kDefaultTopic).c_str());
      break;
    case GU_HELP_TUTORIAL:
      hlsv_show_help(kTutorial);
      break;
    case GU_HELP_ABOUT:
      hlsv_show_help(kAbout);
      break;
    default:
      if (trace_on(2)) imsg_print(IMSG_TRACE, "Unsupported gu_help command: %d\n", -1, kind);
      result = 0;
      break;
  }
  if (trace_on(3)) imsg_print(IMSG_TRACE, &_gu_msg_gu_msg_table, GU_TRACE_RETURNING, "gu_help");
  return result;
}

int gu_help(void *arg, const char *topic, int kind) { return gu_help_unix(arg, topic, kind); }

void gu_set_help_root(const char *root) {
  if (root == nullptr || *root == '\0') {
    g_help.RootPath.clear();
    return;
  }
  g_help.RootPath = root;
  if (g_help.RootPath.back() != '/') g_help.RootPath += '/';
}

const char *gu_get_dir(const char *subpath) {
  if (const char *over = getenv("VELOHELPOVERRIDE")) return over;
  if (!g_help.RootPath.empty()) return g_help.RootPath.c_str();
  char product[TBS_PRODUCT_DIR_MAX];
  tbs_product_dir(product, "");
  g_help.dir_result = product;
  if (subpath != nullptr) g_help.dir_result += subpath;
  return g_help.dir_result.c_str();
}

const char *gu_get_applet_help_dir(const char *applet) {
  // Copy first: gu_get_dir may hand back the other result buffer.
  std::string dir = gu_get_dir("doc/help/");
  g_help.applet_result = dir + (applet != nullptr ? applet : "");
  return g_help.applet_result.c_str();
}

}  // extern "C"
