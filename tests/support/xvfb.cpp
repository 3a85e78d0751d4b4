// gtest before the X headers, whose None and Bool macros it cannot take.
#include <gtest/gtest.h>

#include "support/xvfb.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <X11/XWDFile.h>
#include <X11/Xlib.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <mutex>
#include <random>
#include <sstream>
#include <vector>

#include "support/process.h"
#include "support/tempdir.h"

namespace velo_test {

namespace {

std::string CurrentTest() {
  const testing::TestInfo *test = testing::UnitTest::GetInstance()->current_test_info();
  return test ? std::string(test->test_suite_name()) + "." + test->name() : "no test";
}

// An X error in the test program fails the test that made it, and the
// program goes on: Xlib's own handler would end it with exit(), whose
// clean-up races the test's other threads (a crash, not a verdict).
int ReportXError(Display *display, XErrorEvent *error) {
  char text[256] = "";
  XGetErrorText(display, error->error_code, text, sizeof text);
  std::ostringstream what;
  what << "X error in the test program on " << DisplayString(display) << ": " << text
       << " (request " << int(error->request_code) << "." << int(error->minor_code)
       << ", resource 0x" << std::hex << error->resourceid << ")";
  ADD_FAILURE() << what.str();
  return 0;
}

// A server gone from under the test program leaves it nothing to go on
// with: one line naming the display and the test, and the program ends at
// once, without exit()'s clean-up beside its other threads.
int ReportLostServer(Display *display) {
  std::fflush(stdout);
  std::fprintf(stderr, "the X server %s went away under %s\n", DisplayString(display),
               CurrentTest().c_str());
  _exit(1);
}

}  // namespace

Xvfb::Xvfb(const std::string &screen, const XvfbOptions &options) {
  static std::once_flag handlers;
  std::call_once(handlers, [] {
    XSetErrorHandler(ReportXError);
    XSetIOErrorHandler(ReportLostServer);
  });
  set_display_ = options.set_display;
  if (const char *d = set_display_ ? std::getenv("DISPLAY") : nullptr) {
    had_display_ = true;
    old_display_ = d;
  }
  if (options.screen_in_file) screen_dir_ = std::make_unique<TempDir>();
  std::string auth;
  if (options.refuse_clients) {
    // One entry for any address and display: family, address, number,
    // name and cookie, each counted in two bytes, most significant first.
    auto counted = [](const std::string &bytes) {
      return std::string{char(bytes.size() >> 8), char(bytes.size() & 0xff)} + bytes;
    };
    std::random_device random;
    std::string cookie;
    for (int i = 0; i < 16; ++i) cookie += char(random());
    auth_dir_ = std::make_unique<TempDir>();
    auth = auth_dir_->write("auth", std::string("\xff\xff") + counted("") + counted("") +
                                        counted("MIT-MAGIC-COOKIE-1") + counted(cookie));
  }
  int fds[2];
  if (pipe(fds) != 0) return;
  const pid_t parent = getpid();
  pid_t pid = fork();
  if (pid < 0) {
    close(fds[0]);
    close(fds[1]);
    return;
  }
  if (pid == 0) {
    // No server outlives a test that crashed or was killed: the kernel
    // ends it with its parent (and it may have ended before the call), by
    // SIGTERM, on which it removes its socket in /tmp/.X11-unix.
    if (prctl(PR_SET_PDEATHSIG, SIGTERM) != 0 || getppid() != parent) _exit(127);
    // Ended by SIGTERM, which the starting thread may hold back.
    StartWithDefaultSignals();
    close(fds[0]);
    int devnull = open("/dev/null", O_RDWR);
    if (devnull >= 0) {
      dup2(devnull, 0);
      dup2(devnull, 1);
      dup2(devnull, 2);
    }
    std::string fd = std::to_string(fds[1]);
    // Without GLX: loading its software renderer took half of the start-up
    // (about a second under load), and no test draws with it.
    std::vector<const char *> argv = {"Xvfb", "-displayfd", fd.c_str(), "-screen", "0",
                                      screen.c_str(), "-nolisten", "tcp", "-extension", "GLX"};
    if (!options.reset_when_idle) argv.push_back("-noreset");
    if (screen_dir_) argv.insert(argv.end(), {"-fbdir", screen_dir_->path().c_str(), "-br"});
    if (!auth.empty()) argv.insert(argv.end(), {"-auth", auth.c_str()});
    argv.push_back(nullptr);
    execvp("Xvfb", const_cast<char *const *>(argv.data()));
    _exit(127);
  }
  close(fds[1]);
  pid_ = pid;
  // The server writes its display number once it accepts connections.
  std::string number;
  pollfd p = {fds[0], POLLIN, 0};
  while (poll(&p, 1, kHangMs) > 0) {
    char c;
    ssize_t n = read(fds[0], &c, 1);
    if (n <= 0 || c == '\n') break;
    number += c;
  }
  close(fds[0]);
  if (number.empty()) {
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
    return;
  }
  display_ = ":" + number;
  if (set_display_) setenv("DISPLAY", display_.c_str(), 1);
}

void Xvfb::kill_server() {
  if (pid_ <= 0) return;
  kill(pid_, SIGKILL);
  waitpid(pid_, nullptr, 0);
  pid_ = -1;
}

bool Xvfb::screen_shows_anything() const {
  if (!screen_dir_) return false;
  // An XWD image: a header (its fields big-endian), the colours, the pixels.
  std::ifstream in(screen_dir_->file("Xvfb_screen0"), std::ios::binary);
  std::string image((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (image.size() < sz_XWDheader) return false;
  auto field = [&](size_t index) {
    uint32_t value = 0;
    for (size_t i = 0; i < 4; ++i)
      value = value << 8 | static_cast<unsigned char>(image[4 * index + i]);
    return size_t(value);
  };
  const size_t header_size = field(0), colours = field(19);  // header_size, ncolors
  const size_t pixels = header_size + colours * sz_XWDColor;
  return pixels < image.size() &&
         std::any_of(image.begin() + long(pixels), image.end(), [](char c) { return c != 0; });
}

Xvfb::~Xvfb() {
  if (pid_ > 0) {
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
  }
  if (!set_display_) return;
  if (had_display_) setenv("DISPLAY", old_display_.c_str(), 1);
  else unsetenv("DISPLAY");
}

}  // namespace velo_test
