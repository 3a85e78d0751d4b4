// Forked children with captured standard output and error.
#include "support/child_process.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <iostream>

namespace velo_test {

namespace {

// The child wrote through a duplicate of this descriptor, which shares its offset, so reading must
// start with a rewind. Closing f also removes the temporary file.
std::string read_all(FILE* f) {
  std::string text;
  std::rewind(f);
  char buf[4096];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) text.append(buf, n);
  std::fclose(f);
  return text;
}

}  // namespace

ChildResult run_in_child(const std::function<void()>& body, const EnvList& env) {
  ChildResult result;
  FILE* out = std::tmpfile();
  FILE* err = std::tmpfile();
  if (!out || !err) return result;
  // Text still buffered here would be copied by the fork and written a second time, into the
  // child's captured output.
  std::cout.flush();
  std::cerr.flush();
  std::fflush(nullptr);
  pid_t pid = fork();
  if (pid == 0) {
    dup2(fileno(out), 1);
    dup2(fileno(err), 2);
    for (const auto& var : env) {
      if (var.second) setenv(var.first.c_str(), var.second, 1);
      else unsetenv(var.first.c_str());
    }
    body();
    std::cout.flush();
    std::cerr.flush();
    std::fflush(nullptr);
    // Skips the exit handlers and static destructors inherited from the parent, and flushes no
    // stdio buffer, hence the flushes above.
    _exit(0);
  }
  int status = 0;
  // When fork or waitpid fails, the result keeps exit_code -1 and signal 0.
  if (pid > 0 && waitpid(pid, &status, 0) == pid) {
    if (WIFEXITED(status)) result.exit_code = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) result.signal = WTERMSIG(status);
  }
  result.out = read_all(out);
  result.err = read_all(err);
  return result;
}

void expect_in_child(const std::string& name, const std::function<void()>& body,
                     const EnvList& env) {
  ChildResult child = run_in_child(
      [&] {
        const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
        const testing::TestResult* result = test != nullptr ? test->result() : nullptr;
        const int parts = result != nullptr ? result->total_part_count() : 0;
        {
          SCOPED_TRACE(name);
          body();
        }
        // Failures recorded in the child never reach the parent's gtest state, so a grown part
        // count (say 2 before, 3 after) becomes exit code 1, which the parent's expectation then
        // reports.
        if (result != nullptr && result->total_part_count() != parts) {
          std::fflush(nullptr);
          _exit(1);
        }
      },
      env);
  EXPECT_EQ(child.signal, 0) << name;
  EXPECT_EQ(child.exit_code, 0) << name << "\n" << child.out << child.err;
}

}  // namespace velo_test
