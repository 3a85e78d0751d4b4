// querant's answer into what is not a plain file of the caller's
// (querant_outfile_fixture.h has the ground): a password only into the
// caller's own file, a FIFO nobody reads, /dev/stdout, pipes and terminals,
// standard streams as the shell hands them, and a file size limit.
#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pwd.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "imsg.h"
#include "querant.h"
#include "querant_outfile_fixture.h"
#include "querant_run.h"
#include "support/child_process.h"
#include "support/file_access.h"
#include "support/proc_state.h"
#include "support/sanitized.h"
#include "support/pty.h"
#include "support/second_account.h"
#include "support/skip.h"
#include "support/syscall_fault.h"
#include "support/tempdir.h"

using namespace querant_outfile_test;

// A password goes to a file only when it is missing or a regular file of the
// caller's own; a file planted by another user, world-readable, keeps its
// contents, and neither a device that is no terminal nor a directory takes it.
TEST(QuerantOutfile, PasswordNeverLandsInAFileOfAnotherUser) {
  TempDir dir;
  std::vector<std::string> refused = {"/dev/null", dir.path()};
  uid_t nobody;
  gid_t nogroup;
  std::string planted = dir.write("planted", "theirs");
  if (other_user(&nobody, &nogroup)) {
    chmod(planted.c_str(), 0666);
    ASSERT_EQ(chown(planted.c_str(), nobody, nogroup), 0);
    refused.push_back(planted);
  }
  for (const std::string &path : refused) {
    SCOPED_TRACE(path);
    velo_test::RunResult res = run({"password", "-prompt", "Pw:", "-outfile", path}, "s3cret\n");
    EXPECT_EQ(res.status, PROMPT_EXIT_OUTFILE(EPERM)) << res.err;
    EXPECT_NE(res.err.find(msg(PROMPT_MSG_OPEN_OUTFILE, path.c_str(), std::strerror(EPERM))),
              std::string::npos)
        << res.err;
  }
  EXPECT_EQ(TempDir::read(planted), "theirs");
  EXPECT_EQ(listing(dir.path()), (std::vector<std::string>{"planted"}));
}

// An answer larger than the file-size limit is found before a byte is
// written, whether SIGXFSZ is ignored or would end the run: the old file
// stays, replaced or written in place (a file with a second link), and no
// temporary file is left.
TEST(QuerantOutfile, FileSizeLimitLeavesTheOldAnswer) {
  for (const char *xfsz : {"trap '' XFSZ;", ""}) {
    for (bool second_link : {false, true}) {
      SCOPED_TRACE(std::string(xfsz) + (second_link ? " in place" : " replaced"));
      TempDir dir;
      std::string out = dir.write("pw", "old");
      if (second_link) {
        ASSERT_EQ(link(out.c_str(), dir.file("alias").c_str()), 0);
      }
      std::string script = std::string("ulimit -f 0; ") + xfsz + " exec '" + QUERANT_PATH +
                           "' password -prompt Pw: -outfile '" + out + "'";
      velo_test::RunOptions options;
      options.input = "s3cret\n";
      velo_test::RunResult res = velo_test::run_program("/bin/sh", {"-c", script}, options);
      EXPECT_EQ(res.status, PROMPT_EXIT_OUTFILE(EFBIG)) << res.err;
      EXPECT_EQ(TempDir::read(out), "old");
      std::vector<std::string> names = {"pw"};
      if (second_link) names.insert(names.begin(), "alias");
      EXPECT_EQ(listing(dir.path()), names);
    }
  }
}

// A FIFO nobody reads is not an answer delivered: the open fails at once
// with ENXIO. With a reader the whole answer goes through, however long; a
// password too, since it reaches only that reader.
TEST(QuerantOutfile, FifoNeedsAReaderAndThenTakesTheWholeAnswer) {
  TempDir dir;
  std::string fifo = dir.file("fifo");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  for (const std::string kind : {"text", "list", "file", "password"}) {
    SCOPED_TRACE(kind);
    velo_test::RunResult res = run(question(kind, fifo), typed(kind));
    EXPECT_FALSE(res.timed_out);
    EXPECT_EQ(res.status, PROMPT_EXIT_OUTFILE(ENXIO)) << res.err;
    EXPECT_NE(res.err.find(msg(PROMPT_MSG_OPEN_OUTFILE, fifo.c_str(), std::strerror(ENXIO))),
              std::string::npos)
        << res.err;
    FifoReader reader(fifo);
    ASSERT_TRUE(reader.ok());
    res = run(question(kind, fifo), typed(kind));
    EXPECT_EQ(res.status, PROMPT_EXIT_OK) << res.err;
    EXPECT_EQ(reader.finish(), written(kind));
  }
  // Far more than a pipe holds: querant waits for the reader, not for ever.
  std::string long_answer(200 * 1024, 'q');
  long_answer[100 * 1024] = 'Q';
  FifoReader reader(fifo);
  ASSERT_TRUE(reader.ok());
  velo_test::RunResult res = run(question("text", fifo), long_answer + "\n");
  EXPECT_FALSE(res.timed_out);
  EXPECT_EQ(res.status, PROMPT_EXIT_OK) << res.err;
  std::string got = reader.finish();
  EXPECT_EQ(got.size(), long_answer.size());
  EXPECT_TRUE(got == long_answer);
  EXPECT_TRUE(is_fifo(fifo));
}

// -outfile /dev/stdout reaches whatever standard output is, a pipe included.
TEST(QuerantOutfile, DevStdoutInAPipeline) {
  for (const std::string kind : {"text", "list", "password"}) {
    SCOPED_TRACE(kind);
    velo_test::RunResult res =
        shell("set -o pipefail; $Q /dev/stdout | cat", typed(kind), asking(kind));
    EXPECT_EQ(res.status, PROMPT_EXIT_OK) << res.err;
    EXPECT_EQ(res.out, written(kind));
  }
}

// A password reaches a command substitution and a terminal: each only its
// reader. Typed with echo off, it shows on the terminal only as the answer.
TEST(QuerantOutfile, PasswordGoesToAPipeOrATerminal) {
  velo_test::RunResult res = shell(
      "pw=$($Q password -prompt Pw: -outfile /dev/stdout) && printf '[%s]' \"$pw\"", "s3cret\n");
  EXPECT_EQ(res.status, PROMPT_EXIT_OK) << res.err;
  EXPECT_EQ(res.out, "[s3cret]");

  for (const char *terminal : {"/dev/stdout", "/dev/tty"}) {
    SCOPED_TRACE(terminal);
    velo_test::PtyProcess p(QUERANT_PATH, {"password", "-prompt", "Pw:", "-outfile", terminal});
    ASSERT_TRUE(p.expect("Pw: ")) << p.output();
    p.type("s3cret\n");
    EXPECT_TRUE(p.expect("s3cret")) << p.output();
    EXPECT_EQ(p.wait(), PROMPT_EXIT_OK) << p.output();
  }
}

// A standard stream named as the output file is written through the
// descriptor the shell handed over, never reopened: ">>" and ">" keep what
// the file holds, a redirected block the lines around the answer.
namespace {

struct StreamRow {
  std::string name;
  const char *script;
  const char *expected;  // "A" stands for the answer written, "*" for any text
};
ROW_NAMES(StreamRow)

class QuerantOutfileStreams : public testing::TestWithParam<StreamRow> {};

}  // namespace

TEST_P(QuerantOutfileStreams, KeepWhatTheyHold) {
  const StreamRow &c = GetParam();
  for (const std::string kind : {"text", "list"}) {
    SCOPED_TRACE(kind + ": " + c.script);
    TempDir dir;
    velo_test::RunResult res = shell(c.script, typed(kind), asking(kind), dir.path());
    EXPECT_EQ(res.status, PROMPT_EXIT_OK) << res.err;
    std::string expected = c.expected;
    expected.replace(expected.find('A'), 1, written(kind));
    std::string log = TempDir::read(dir.file("log"));
    size_t any = expected.find('*');
    if (any == std::string::npos) {
      EXPECT_EQ(log, expected);
    } else {
      std::string head = expected.substr(0, any), tail = expected.substr(any + 1);
      EXPECT_TRUE(log.size() >= expected.size() - 1 && log.compare(0, head.size(), head) == 0 &&
                  log.compare(log.size() - tail.size(), tail.size(), tail) == 0)
          << log;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    , QuerantOutfileStreams,
    testing::Values(
        StreamRow{"appended", "printf 'before\\n' > log; $Q /dev/stdout >> log; printf 'after\\n' >> log",
                  "before\nAafter\n"},
        StreamRow{"block", "{ printf 'before\\n'; $Q /dev/stdout; printf 'after\\n'; } > log",
                  "before\nAafter\n"},
        StreamRow{"written_over", "printf 'older and longer\\n' > log; $Q /dev/stdout > log", "A"},
        StreamRow{"dev_fd", "{ printf 'before\\n' >&3; $Q /dev/fd/3; printf 'after\\n' >&3; } 3> log",
                  "before\nAafter\n"},
        StreamRow{"proc_self_fd",
                  "printf 'before\\n' > log; $Q /proc/self/fd/4 4>> log; printf 'after\\n' >> log",
                  "before\nAafter\n"},
        // Standard error also carries the question ("*"), shown before the answer.
        StreamRow{"dev_stderr",
                  "{ printf 'before\\n' >&2; $Q /dev/stderr; printf 'after\\n' >&2; } 2> log",
                  "before\n*Aafter\n"}),
    NameOf);

// A password appended to a file of the caller's own makes it private; a
// reader gone from the pipe is a failed write, reported, not a silent end.
TEST(QuerantOutfile, StandardStreamFailuresAndPrivacy) {
  TempDir dir;
  velo_test::RunResult res = shell("umask 022; printf 'before\\n' > log; $Q /dev/stdout >> log",
                                   "s3cret\n", asking("password"), dir.path());
  EXPECT_EQ(res.status, PROMPT_EXIT_OK) << res.err;
  EXPECT_EQ(TempDir::read(dir.file("log")), "before\ns3cret");
  struct stat st;
  ASSERT_EQ(stat(dir.file("log").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);

  // The pipe's reader has gone (the shell waited for its end) before querant starts.
  res = shell("exec 3> >(true); wait $!; echo answer | $Q /dev/stdout >&3; exit ${PIPESTATUS[1]}",
              "", asking("text"));
  EXPECT_EQ(res.status, PROMPT_EXIT_OUTFILE(EPIPE)) << res.err;
  EXPECT_NE(res.err.find(msg(PROMPT_MSG_WRITE_OUTFILE, "/dev/stdout", std::strerror(EPIPE))),
            std::string::npos)
      << res.err;
}
