// Guards the Xvfb helper against servers outliving their test: a test
// process that dies without destroying its server takes the server along.
#include "support/xvfb.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <thread>

#include "support/child_process.h"
#include "support/scoped_env.h"

namespace {

// Running, not yet a zombie.
bool Alive(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  if (!std::getline(stat, line)) return false;
  size_t paren = line.rfind(')');
  return paren != std::string::npos && paren + 2 < line.size() && line[paren + 2] != 'Z';
}

TEST(Xvfb, ServerEndsWithAParentThatDiesWithoutStoppingIt) {
  velo_test::ChildResult r = velo_test::run_in_child([] {
    auto *server = new velo_test::Xvfb;  // never destroyed
    std::printf("%d", server->ok() ? int(server->pid()) : -1);
    std::fflush(stdout);
    _exit(0);
  });
  ASSERT_EQ(r.exit_code, 0) << r.err;
  pid_t server = std::stoi(r.out);
  ASSERT_GT(server, 0);
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (Alive(server) && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_FALSE(Alive(server));
}

TEST(Xvfb, SetsAndRestoresDisplay) {
  velo_test::ScopedEnv display("DISPLAY", ":99");
  {
    velo_test::Xvfb server;
    ASSERT_TRUE(server.ok());
    EXPECT_EQ(std::getenv("DISPLAY"), server.display());
  }
  EXPECT_STREQ(std::getenv("DISPLAY"), ":99");
}

}  // namespace
