// Guards the Xvfb helper against servers outliving their test (a test
// process that dies without destroying its server takes the server along)
// and X failures ending a test program other than as a verdict.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include "support/xvfb.h"

#include <X11/Xlib.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "support/child_process.h"
#include "support/scoped_env.h"
#include "support/wait.h"

namespace {

// Running, not yet a zombie.
bool Alive(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  if (!std::getline(stat, line)) return false;
  size_t paren = line.rfind(')');
  return paren != std::string::npos && paren + 2 < line.size() && line[paren + 2] != 'Z';
}

std::string SocketOf(const std::string &display) { return "/tmp/.X11-unix/X" + display.substr(1); }

// Whether the socket file of that inode is still there, with no server
// listening on it.
bool StaleSocket(const std::string &path, unsigned long inode) {
  struct stat st {};
  if (stat(path.c_str(), &st) != 0 || st.st_ino != inode) return false;
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::snprintf(address.sun_path, sizeof address.sun_path, "%s", path.c_str());
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  const bool refused =
      connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0 &&
      errno == ECONNREFUSED;
  close(fd);
  return refused;
}

TEST(Xvfb, ServerEndsWithAParentThatDiesWithoutStoppingIt) {
  velo_test::ChildResult r = velo_test::run_in_child([] {
    auto *server = new velo_test::Xvfb;  // never destroyed
    struct stat socket {};
    stat(SocketOf(server->display()).c_str(), &socket);
    std::printf("%d %s %lu", server->ok() ? int(server->pid()) : -1, server->display().c_str(),
                static_cast<unsigned long>(socket.st_ino));
    std::fflush(stdout);
    _exit(0);
  });
  ASSERT_EQ(r.exit_code, 0) << r.err;
  pid_t server = std::stoi(r.out);
  ASSERT_GT(server, 0);
  velo_test::Wait("the server's end", 10000).quiet().until([&] { return !Alive(server); });
  EXPECT_FALSE(Alive(server));
  // Ended as a server is asked to end: its socket goes with it (the path
  // may be another server's by now, one that listens).
  std::istringstream said(r.out);
  std::string pid, display;
  unsigned long inode = 0;
  said >> pid >> display >> inode;
  EXPECT_FALSE(StaleSocket(SocketOf(display), inode)) << SocketOf(display) << " left behind";
}

// An X error the test program makes fails the test that made it, and the
// program goes on.
TEST(Xvfb, AnXErrorFailsTheTestThatMadeIt) {
  velo_test::Xvfb server;
  ASSERT_TRUE(server.ok());
  Display *display = XOpenDisplay(server.display().c_str());
  ASSERT_NE(display, nullptr);
  EXPECT_NONFATAL_FAILURE(
      {
        XMapWindow(display, 0x7ffffff);  // no such window
        XSync(display, False);
      },
      "BadWindow");
  XCloseDisplay(display);
}

// A server gone from under the test program ends it with a line that
// names the display and the test.
TEST(Xvfb, ALostServerEndsTheProgramWithALineNamingIt) {
  velo_test::ChildResult r = velo_test::run_in_child([] {
    velo_test::XvfbOptions options;
    options.set_display = false;
    velo_test::Xvfb server("640x480x24", options);
    Display *connection = XOpenDisplay(server.display().c_str());
    if (connection == nullptr) _exit(2);
    std::printf("%s", server.display().c_str());
    std::fflush(stdout);
    server.kill_server();
    XSync(connection, False);
    _exit(3);
  });
  EXPECT_EQ(r.signal, 0);
  EXPECT_EQ(r.exit_code, 1) << r.err;
  ASSERT_FALSE(r.out.empty()) << r.err;
  EXPECT_NE(r.err.find("the X server " + r.out +
                       " went away under Xvfb.ALostServerEndsTheProgramWithALineNamingIt\n"),
            std::string::npos)
      << r.err;
}

TEST(Xvfb, SetsAndRestoresDisplay) {
  velo_test::ScopedEnv display("DISPLAY", ":99");
  {
    velo_test::Xvfb server;
    ASSERT_TRUE(server.ok());
    EXPECT_EQ(std::getenv("DISPLAY"), server.display());
  }
  EXPECT_STREQ(std::getenv("DISPLAY"), ":99");
  velo_test::XvfbOptions options;
  options.set_display = false;
  {
    velo_test::Xvfb server("640x480x24", options);
    ASSERT_TRUE(server.ok());
    EXPECT_STREQ(std::getenv("DISPLAY"), ":99");
  }
  EXPECT_STREQ(std::getenv("DISPLAY"), ":99");
}

}  // namespace
