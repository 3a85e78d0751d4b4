// Preloaded into a program for the job control tests: the first isatty()
// of a descriptor open on /dev/tty stops the process with SIGTSTP as the
// call returns, as a Ctrl+Z that comes just then would: the moment between
// a question's look at the foreground and its read of the setting.
#include <dlfcn.h>
#include <signal.h>
#include <unistd.h>

#include <cstring>
#include <string>

extern "C" int isatty(int fd) {
  static int (*real)(int) = reinterpret_cast<int (*)(int)>(dlsym(RTLD_NEXT, "isatty"));
  static bool stopped = false;
  const int result = real ? real(fd) : 0;
  char target[64];
  const std::string link = "/proc/self/fd/" + std::to_string(fd);
  const ssize_t n = readlink(link.c_str(), target, sizeof target);
  if (!stopped && result == 1 && n == 8 && std::memcmp(target, "/dev/tty", 8) == 0) {
    stopped = true;
    raise(SIGTSTP);
  }
  return result;
}
