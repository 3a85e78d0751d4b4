// Running the built querant, and the texts it is expected to print.
#pragma once

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "support/process.h"
#include "support/second_account.h"

namespace querant_test {

// The one way a test runs the built querant on pipes: args after the
// program's name, options as velo_test::run_program takes them (input,
// environment, signals, bound). At a terminal, velo_test::PtyProcess runs
// QUERANT_PATH.
velo_test::RunResult run(const std::vector<std::string> &args, const velo_test::RunOptions &options);

// The short form: standard input `input`, extra environment entries, and a
// 30 s bound.
velo_test::RunResult run(const std::vector<std::string> &args, const std::string &input = "",
                         const std::vector<std::string> &env = {});

// querant run by another account: its shell execs querant with args.
velo_test::RunResult run_as(const velo_test::Account &account, const std::vector<std::string> &args,
                            const velo_test::RunOptions &options = {});

// querant run as run() runs it, in a thread of its own, while the test
// answers its dialog. Destroyed while querant still runs (a test that
// stopped early), it kills querant rather than wait out the bound.
class Beside {
 public:
  Beside(const std::vector<std::string> &args, const velo_test::RunOptions &options);
  ~Beside();
  Beside(const Beside &) = delete;
  Beside &operator=(const Beside &) = delete;
  // Whether querant has ended (its result is then in).
  bool ended() const { return ended_; }
  // What querant did, once it has ended (waited for).
  const velo_test::RunResult &result();

 private:
  velo_test::RunResult result_;
  std::atomic<bool> ended_{false};
  std::mutex running_mutex_;
  int running_ = -1;  // a pidfd of querant while it runs
  std::thread thread_;
};

// A row of the message table formatted with up to three text arguments.
std::string msg(int position, const char *a = nullptr, const char *b = nullptr,
                const char *c = nullptr);

// The usage text as querant prints it.
std::string usage();

// The names in a directory (ls -A), in ls's order.
std::vector<std::string> listing(const std::string &dir);

// What must not change when an answer is written into a file: owner, group,
// mode, inode and link count ("missing" when there is nothing).
std::string facts(const std::string &path);

}  // namespace querant_test
