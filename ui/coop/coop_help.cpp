// Coop: requests to the two tools of the system that are Coop members of
// their own, the help viewer and the abort tool. Each is one message; the
// tool is started when no member of its class runs.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "coop_internal.h"


namespace {

const char kHelpClass[] = "Help";


// The fixed file is opened without following a link, and only when it is a
// regular file of the user's own: another user's file is never written.
int open_help_file(const char *path) {
  int fd = open(path, O_WRONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return -1;
  struct stat info;
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != getuid()) {
    close(fd);
    errno = EPERM;
    return -1;
  }
  if (ftruncate(fd, 0) != 0) {
    int error = errno;
    close(fd);
    errno = error;
    return -1;
  }
  return fd;
}

void decide_print_help() {
  const char *value = std::getenv("PRINT_HELP");
  if (value == nullptr) return;
  if (std::isdigit(static_cast<unsigned char>(value[0])) && std::strtol(value, nullptr, 10) == 0)
    return;
  g_coop.PrintHelp = true;
  g_coop.HelpFd = open_help_file(g_coop.CoopHelpStringFile);
  if (g_coop.HelpFd < 0)
    imsg_print(IMSG_ERROR, "Unable to open help string file \"%s\": %s\n", -1,
               g_coop.CoopHelpStringFile, std::strerror(errno));
  else
    imsg_print(IMSG_INFO, "Writing help strings to \"%s\"\n", -1, g_coop.CoopHelpStringFile);
}

void first_help_request() {
  if (g_coop.HelpDecided) return;
  g_coop.HelpDecided = true;
  CoopToolCommand(g_coop.HelpCommand, sizeof g_coop.HelpCommand, "xmentor");
  const CoopClassEntry entries[] = {{kHelpClass, g_coop.HelpCommand}, {nullptr, nullptr}};
  CoopRegisterClasses(entries);
  decide_print_help();
}

// The joined class up to its first "." (at most 127 characters).
std::string own_class() {
  std::string own = g_coop.Comm.app_class ? g_coop.Comm.app_class : "";
  own = own.substr(0, 127);
  return own.substr(0, own.find('.'));
}

void keep_last_key(const std::string &args) {
  size_t colon = args.find(':');
  std::string key = colon == std::string::npos ? std::string() : args.substr(colon + 1);
  if (ftruncate(g_coop.HelpFd, 0) != 0) return;
  ssize_t written = pwrite(g_coop.HelpFd, key.data(), key.size(), 0);
  (void)written;
}

const char *help_kind(const char *key) {
  const char *dot = std::strchr(key, '.');
  if (dot && std::strcmp(dot, ".index") == 0) return "HELP_CATALOG";
  if (dot && std::strcmp(dot, ".man") == 0) return "HELP_MAN";
  return "HELP_REQUEST";
}

}  // namespace

extern "C" void CoopHelpMessage(const char *key, int value, Widget placement) {
  first_help_request();
  if (key == nullptr) key = "";
  std::string args = own_class() + ":" + key;
  if (g_coop.PrintHelp) {
    imsg_print(IMSG_INFO, "%s\n", -1, args.c_str());
    if (g_coop.HelpFd >= 0) keep_last_key(args);
  }
  // A failed request says so only through the start step's messages.
  CoopSend(&g_coop.HelpMember, help_kind(key), args.c_str(), value, placement);
}

extern "C" CoopStatus CoopRegisterExecWindow(int window, Widget placement, int flag,
                                             const char *first, const char *second) {
  CoopMember tool = {None, CoopGetAbortClass()};
  static std::string args;  // reused across calls, grown as needed
  args = std::to_string(window);
  args.append(",").append(second ? second : "").append(",").append(first ? first : "");
  return CoopSend(&tool, flag ? "REGISTER_EXEC" : "UNREGISTER_EXEC", args.c_str(), 0, placement);
}

extern "C" CoopStatus CoopRegisterAbortWindow(int window, Widget placement, int flag) {
  CoopMember tool = {None, CoopGetAbortClass()};
  char args[64];
  std::snprintf(args, sizeof args, "%d,%d", window, int(getpid()));
  return CoopSend(&tool, flag ? "REGISTER_ABORT" : "UNREGISTER_ABORT", args, 0, placement);
}
