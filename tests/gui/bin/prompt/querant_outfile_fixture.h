// The output file's tests' shared ground (querant_outfile_*_test.cpp): a
// question of each kind and its answer, scripts and mount namespaces that
// run querant, a FIFO's reader, and the fixtures that play another account,
// plain or over a table of named rows.
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "querant_run.h"
#include "support/process.h"
#include "support/second_account.h"
#include "support/skip.h"
#include "support/tempdir.h"

namespace querant_outfile_test {

using querant_test::facts;
using querant_test::listing;
using querant_test::msg;
using querant_test::run;
using velo_test::TempDir;

// A second user's ids; planting files as another user needs root.
inline bool other_user(uid_t *uid, gid_t *gid) {
  if (geteuid() != 0) return false;
  const passwd *pw = getpwnam("nobody");
  if (!pw) return false;
  *uid = pw->pw_uid;
  *gid = pw->pw_gid;
  return true;
}

// The question's prompt, which a refusal before the question never shows.
inline constexpr char kPrompt[] = "Which answer?";

// The arguments of a question of the kind answered by "answer\n" on
// standard input (the list's one item is "answer").
inline std::vector<std::string> question(const std::string &kind, const std::string &out) {
  if (kind == "list") return {"list", "-prompt", kPrompt, "-items", "answer", "-outfile", out};
  return {kind, "-prompt", kPrompt, "-outfile", out};
}

// What is typed to answer a question of the kind with "answer".
inline std::string typed(const std::string &kind) { return kind == "list" ? "1\n" : "answer\n"; }

// What the kind writes for that answer.
inline std::string written(const std::string &kind) {
  return kind == "list" ? "answer\n" : "answer";
}

// querant asking a question of the kind, up to its -outfile, as $Q in a script.
inline std::string asking(const std::string &kind) {
  return std::string(QUERANT_PATH) + " " + kind + " -prompt P" +
         (kind == "list" ? " -items answer" : "") + " -outfile";
}

// Runs a bash script with input on standard input, in cwd when given; $Q
// stands for q (querant itself by default), to be expanded unquoted.
inline velo_test::RunResult shell(const std::string &script, const std::string &input,
                                  const std::string &q = QUERANT_PATH,
                                  const std::string &cwd = "") {
  velo_test::RunOptions options;
  options.input = input;
  options.cwd = cwd;
  options.set_env = {"Q=" + q};
  return velo_test::run_program("/bin/bash", {"-c", script}, options);
}

inline bool is_fifo(const std::string &path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0 && S_ISFIFO(st.st_mode);
}

// Runs /bin/sh -c script (with args as $1...) in a mount namespace of its
// own, gone with it; an exit status of 77 means it could not mount.
inline velo_test::RunResult in_own_mount_namespace(const char *script,
                                                   const std::vector<std::string> &args,
                                                   const std::string &input) {
  std::vector<std::string> argv = {"--mount", "--propagation", "private", "/bin/sh", "-c",
                                   script,    "sh"};
  argv.insert(argv.end(), args.begin(), args.end());
  velo_test::RunOptions options;
  options.input = input;
  return velo_test::run_program("/usr/bin/unshare", argv, options);
}

// Reads a FIFO to its end on a thread of its own. It is opened before
// querant runs and also held open for writing, so that the end comes only
// when finish() lets go.
class FifoReader {
 public:
  explicit FifoReader(const std::string &path)
      : read_fd_(open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC)),
        hold_fd_(open(path.c_str(), O_WRONLY | O_CLOEXEC)) {
    fcntl(read_fd_, F_SETFL, fcntl(read_fd_, F_GETFL) & ~O_NONBLOCK);
    thread_ = std::thread([this] {
      char block[65536];
      for (;;) {
        ssize_t n = read(read_fd_, block, sizeof block);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        got_.append(block, size_t(n));
      }
    });
  }
  ~FifoReader() { finish(); }
  bool ok() const { return read_fd_ >= 0 && hold_fd_ >= 0; }
  std::string finish() {
    if (hold_fd_ >= 0) close(hold_fd_);
    hold_fd_ = -1;
    if (thread_.joinable()) thread_.join();
    if (read_fd_ >= 0) close(read_fd_);
    read_fd_ = -1;
    return got_;
  }

 private:
  int read_fd_;
  int hold_fd_;
  std::string got_;
  std::thread thread_;
};

// Tests that play another account: it, and a temporary directory it may
// enter; as a plain test or as a table of rows.
template <class Base>
class WithOtherAccount : public Base {
 protected:
  void SetUp() override {
    std::string why;
    if (!velo_test::second_account(&other, &why)) VELO_SKIP(second_account) << why;
    ASSERT_EQ(chmod(dir.path().c_str(), 0755), 0);
  }

  velo_test::Account other;
  TempDir dir;
};

class QuerantOutfileOtherAccount : public WithOtherAccount<testing::Test> {};
template <class Row>
using OtherAccountTable = WithOtherAccount<testing::TestWithParam<Row>>;

// A table's row prints as its name, which also names its test (NameOf).
#define ROW_NAMES(Row) \
  void PrintTo(const Row &row, std::ostream *out) { *out << row.name; }
struct RowName {
  template <class Row>
  std::string operator()(const testing::TestParamInfo<Row> &info) const {
    return info.param.name;
  }
};
inline constexpr RowName NameOf{};

}  // namespace querant_outfile_test
