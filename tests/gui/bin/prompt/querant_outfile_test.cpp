// querant's output file against a hostile neighbour and an unlucky disk:
// links planted in a shared directory, files and FIFOs of another user, a
// FIFO nobody reads, /dev/stdout in a pipeline, and writes that fail halfway.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "imsg.h"
#include "querant.h"
#include "querant_run.h"
#include "support/second_account.h"
#include "support/tempdir.h"

using querant_test::msg;
using querant_test::run;
using velo_test::TempDir;

namespace {

// A second user's ids; planting files as another user needs root.
bool other_user(uid_t *uid, gid_t *gid) {
  if (geteuid() != 0) return false;
  const passwd *pw = getpwnam("nobody");
  if (!pw) return false;
  *uid = pw->pw_uid;
  *gid = pw->pw_gid;
  return true;
}

std::vector<std::string> listing(const std::string &dir) {
  velo_test::RunResult res = velo_test::run_program("/bin/ls", {"-A", dir});
  std::vector<std::string> names;
  size_t at = 0;
  for (size_t nl; (nl = res.out.find('\n', at)) != std::string::npos; at = nl + 1)
    names.push_back(res.out.substr(at, nl - at));
  return names;
}

// The arguments of a question of the kind answered by "answer\n" on
// standard input (the list's one item is "answer").
std::vector<std::string> question(const std::string &kind, const std::string &out) {
  if (kind == "list") return {"list", "-prompt", "Q", "-items", "answer", "-outfile", out};
  return {kind, "-prompt", "Q", "-outfile", out};
}

// What is typed to answer a question of the kind with "answer".
std::string typed(const std::string &kind) { return kind == "list" ? "1\n" : "answer\n"; }

// What the kind writes for that answer.
std::string written(const std::string &kind) { return kind == "list" ? "answer\n" : "answer"; }

bool is_fifo(const std::string &path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0 && S_ISFIFO(st.st_mode);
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

}  // namespace

// A link is followed as the kernel's protected-symlinks rule allows, whatever
// the machine's setting: in a sticky, world-writable directory only a link of
// the caller's own or of the directory's owner.
TEST(QuerantOutfile, LinksInSharedDirectoriesFollowTheProtectedRule) {
  uid_t nobody;
  gid_t nogroup;
  if (!other_user(&nobody, &nogroup)) GTEST_SKIP() << "needs root and the user nobody";
  TempDir dir;
  std::string target = dir.write("target", "precious");
  std::string shared = dir.file("shared");      // sticky, world-writable, ours
  std::string theirs = dir.file("theirs");      // sticky, world-writable, nobody's
  std::string private_dir = dir.file("plain");  // not sticky
  for (const std::string &d : {shared, theirs, private_dir}) ASSERT_EQ(mkdir(d.c_str(), 0755), 0);
  chmod(shared.c_str(), 01777);
  chmod(theirs.c_str(), 01777);
  ASSERT_EQ(chown(theirs.c_str(), nobody, nogroup), 0);

  struct Case {
    std::string dir;
    uid_t link_owner;
    bool followed;
  } cases[] = {
      {shared, nobody, false},
      {shared, geteuid(), true},
      {theirs, nobody, true},  // the directory's owner
      {private_dir, nobody, true},
  };
  for (const std::string kind : {"text", "list", "file", "password"}) {
    for (const Case &c : cases) {
      SCOPED_TRACE(kind + " in " + c.dir + " by " + std::to_string(c.link_owner));
      std::string link = c.dir + "/answer";
      unlink(link.c_str());
      dir.write("target", "precious");
      ASSERT_EQ(symlink(target.c_str(), link.c_str()), 0);
      ASSERT_EQ(lchown(link.c_str(), c.link_owner, nogroup), 0);
      velo_test::RunResult res = run(question(kind, link), "1\n");
      if (c.followed) {
        EXPECT_EQ(res.status, 0) << res.err;
        EXPECT_NE(TempDir::read(target), "precious");
      } else {
        EXPECT_EQ(res.status, 10 + EACCES) << res.err;
        EXPECT_NE(res.err.find(msg(PROMPT_MSG_OPEN_OUTFILE, link.c_str(), std::strerror(EACCES))),
                  std::string::npos)
            << res.err;
        EXPECT_EQ(TempDir::read(target), "precious");
      }
      struct stat st;
      EXPECT_EQ(lstat(link.c_str(), &st), 0);
      EXPECT_TRUE(S_ISLNK(st.st_mode));
    }
  }
}

// A password goes only to a missing path or a regular file of the caller's
// own; a file planted by another user, world-readable, keeps its contents.
TEST(QuerantOutfile, PasswordNeverLandsInAFileOfAnotherUser) {
  TempDir dir;
  std::vector<std::string> refused = {"/dev/null", dir.file("fifo"), dir.path()};
  ASSERT_EQ(mkfifo(refused[1].c_str(), 0666), 0);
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
    EXPECT_EQ(res.status, 10 + EPERM) << res.err;
    EXPECT_NE(res.err.find(msg(PROMPT_MSG_OPEN_OUTFILE, path.c_str(), std::strerror(EPERM))),
              std::string::npos)
        << res.err;
  }
  EXPECT_EQ(TempDir::read(planted), "theirs");
  std::vector<std::string> names = listing(dir.path());
  EXPECT_EQ(names, (std::vector<std::string>{"fifo", "planted"}));
}

// A write that fails halfway (a file-size limit here) leaves the old file and
// no temporary one.
TEST(QuerantOutfile, FailedPasswordWriteLeavesNothingBehind) {
  TempDir dir;
  std::string out = dir.write("pw", "old");
  std::string script = std::string("ulimit -f 0; trap '' XFSZ; exec '") + QUERANT_PATH +
                       "' password -prompt Pw: -outfile '" + out + "'";
  velo_test::RunOptions options;
  options.input = "s3cret\n";
  velo_test::RunResult res = velo_test::run_program("/bin/sh", {"-c", script}, options);
  EXPECT_EQ(res.status, 10 + EFBIG) << res.err;
  EXPECT_EQ(TempDir::read(out), "old");
  EXPECT_EQ(listing(dir.path()), (std::vector<std::string>{"pw"}));
}

// A FIFO nobody reads is not an answer delivered: the open fails at once
// with ENXIO. With a reader the whole answer goes through, however long.
TEST(QuerantOutfile, FifoNeedsAReaderAndThenTakesTheWholeAnswer) {
  TempDir dir;
  std::string fifo = dir.file("fifo");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  for (const std::string kind : {"text", "list", "file"}) {
    SCOPED_TRACE(kind);
    velo_test::RunResult res = run(question(kind, fifo), typed(kind));
    EXPECT_FALSE(res.timed_out);
    EXPECT_EQ(res.status, 10 + ENXIO) << res.err;
    EXPECT_NE(res.err.find(msg(PROMPT_MSG_OPEN_OUTFILE, fifo.c_str(), std::strerror(ENXIO))),
              std::string::npos)
        << res.err;
    FifoReader reader(fifo);
    ASSERT_TRUE(reader.ok());
    res = run(question(kind, fifo), typed(kind));
    EXPECT_EQ(res.status, 0) << res.err;
    EXPECT_EQ(reader.finish(), written(kind));
  }
  // Far more than a pipe holds: querant waits for the reader, not for ever.
  std::string long_answer(200 * 1024, 'q');
  long_answer[100 * 1024] = 'Q';
  FifoReader reader(fifo);
  ASSERT_TRUE(reader.ok());
  velo_test::RunResult res = run(question("text", fifo), long_answer + "\n");
  EXPECT_FALSE(res.timed_out);
  EXPECT_EQ(res.status, 0) << res.err;
  std::string got = reader.finish();
  EXPECT_EQ(got.size(), long_answer.size());
  EXPECT_TRUE(got == long_answer);
  EXPECT_TRUE(is_fifo(fifo));
}

// -outfile /dev/stdout reaches whatever standard output is, a pipe included.
TEST(QuerantOutfile, DevStdoutInAPipeline) {
  for (const std::string kind : {"text", "list"}) {
    SCOPED_TRACE(kind);
    std::vector<std::string> args = {"-c", "set -o pipefail; \"$@\" | cat", "sh", QUERANT_PATH};
    for (const std::string &a : question(kind, "/dev/stdout")) args.push_back(a);
    velo_test::RunOptions options;
    options.input = typed(kind);
    velo_test::RunResult res = velo_test::run_program("/bin/bash", args, options);
    EXPECT_EQ(res.status, 0) << res.err;
    EXPECT_EQ(res.out, written(kind));
  }
  // A password is never sent down a pipe.
  velo_test::RunOptions options;
  options.input = "s3cret\n";
  velo_test::RunResult res = velo_test::run_program(
      "/bin/bash",
      {"-c", "set -o pipefail; \"$0\" password -prompt Pw: -outfile /dev/stdout | cat",
       QUERANT_PATH},
      options);
  EXPECT_EQ(res.status, 10 + EPERM) << res.err;
  EXPECT_EQ(res.out, "");
}

// Another account plants a 0666 file and a FIFO in a sticky, world-writable
// directory: no kind writes into either, whatever the machine's
// protected-regular and protected-FIFO settings. The directory's owner's own
// entries are used as usual.
TEST(QuerantOutfile, AnotherUsersFileOrFifoInASharedDirectoryIsRefused) {
  velo_test::Account other;
  std::string why;
  if (!velo_test::second_account(&other, &why)) GTEST_SKIP() << why;
  TempDir dir;
  ASSERT_EQ(chmod(dir.path().c_str(), 0755), 0);
  std::string shared = dir.file("shared");  // ours
  std::string theirs = dir.file("theirs");  // the other account's
  for (const std::string &d : {shared, theirs}) {
    ASSERT_EQ(mkdir(d.c_str(), 0755), 0);
    ASSERT_EQ(chmod(d.c_str(), 01777), 0);
  }
  ASSERT_EQ(chown(theirs.c_str(), other.uid, other.gid), 0);
  velo_test::RunResult planted = velo_test::run_as(
      other, "umask 0; for d in \"$0\" \"$1\"; do printf theirs > \"$d/file\" && "
             "mkfifo \"$d/fifo\" || exit 1; done",
      {shared, theirs});
  ASSERT_EQ(planted.status, 0) << planted.err;

  for (const std::string kind : {"text", "list", "file", "password"}) {
    for (const std::string name : {"file", "fifo"}) {
      std::string path = shared + "/" + name;
      SCOPED_TRACE(kind + " into " + path);
      int peek = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);  // a reader for the FIFO
      velo_test::RunResult res = run(question(kind, path), typed(kind));
      EXPECT_EQ(res.status, 10 + EACCES) << res.err;
      EXPECT_NE(res.err.find(msg(PROMPT_MSG_OPEN_OUTFILE, path.c_str(), std::strerror(EACCES))),
                std::string::npos)
          << res.err;
      char byte;
      if (name == "fifo") {
        EXPECT_LE(read(peek, &byte, 1), 0);
      }
      close(peek);
    }
    EXPECT_EQ(TempDir::read(shared + "/file"), "theirs");
    EXPECT_TRUE(is_fifo(shared + "/fifo"));
  }
  // In their own directory their entries are the owner's: the FIFO is
  // opened (and has no reader), the file replaced.
  velo_test::RunResult res = run(question("text", theirs + "/fifo"), typed("text"));
  EXPECT_EQ(res.status, 10 + ENXIO) << res.err;
  res = run(question("text", theirs + "/file"), typed("text"));
  EXPECT_EQ(res.status, 0) << res.err;
  EXPECT_EQ(TempDir::read(theirs + "/file"), "answer");
}

// A full disk: the old answer stays whole and no temporary file is left;
// the status tells the write failed. The small file system is a tmpfs
// mounted in a mount namespace of the test's own, gone when it ends.
TEST(QuerantOutfile, FullFileSystemKeepsTheOldAnswer) {
  if (geteuid() != 0) GTEST_SKIP() << "mounting a small file system needs root";
  TempDir dir;
  std::string small = dir.file("small");
  ASSERT_EQ(mkdir(small.c_str(), 0755), 0);
  const char script[] = R"sh(
d=$1; shift
mount -t tmpfs -o size=64k tmpfs "$d" 2>/dev/null || exit 77
printf 'old answer' > "$d/answer" && chmod 0640 "$d/answer"
dd if=/dev/zero of="$d/filler" bs=4096 2>/dev/null
"$@"; echo "status=$?"
printf 'content=%s\n' "$(cat "$d/answer")"
stat -c 'mode=%a' "$d/answer"
echo "names=$(ls -A "$d" | tr '\n' ' ')"
)sh";
  std::string answer(100 * 1024, 'n');
  for (const std::string kind : {"text", "list", "password"}) {
    SCOPED_TRACE(kind);
    std::vector<std::string> args = {"--mount", "--propagation", "private", "/bin/sh", "-c",
                                     script,    "sh",           small,     QUERANT_PATH};
    if (kind == "list") {
      args.insert(args.end(), {"list", "-prompt", "Q", "-items", answer, "-outfile"});
    } else {
      args.insert(args.end(), {kind, "-prompt", "Q", "-outfile"});
    }
    args.push_back(small + "/answer");
    velo_test::RunOptions options;
    options.input = kind == "list" ? "1\n" : answer + "\n";
    velo_test::RunResult res = velo_test::run_program("/usr/bin/unshare", args, options);
    if (res.status == 77 || res.out.empty()) GTEST_SKIP() << "no tmpfs could be mounted: " << res.err;
    EXPECT_NE(res.out.find("status=" + std::to_string(10 + ENOSPC) + "\n"), std::string::npos)
        << res.out << res.err;
    EXPECT_NE(res.err.find(msg(PROMPT_MSG_OPEN_OUTFILE, (small + "/answer").c_str(),
                               std::strerror(ENOSPC))),
              std::string::npos)
        << res.err;
    EXPECT_NE(res.out.find("content=old answer\nmode=640\nnames=answer filler \n"),
              std::string::npos)
        << res.out;
  }
}

// A regular file is replaced: its mode kept when it was the caller's, a new
// one made with the usual mode, nothing else left in the directory.
TEST(QuerantOutfile, RegularFileIsReplacedWhole) {
  TempDir dir;
  std::string own = dir.write("own", "old answer that was longer");
  ASSERT_EQ(chmod(own.c_str(), 0640), 0);
  struct stat before;
  ASSERT_EQ(stat(own.c_str(), &before), 0);
  velo_test::RunResult res = run(question("text", own), typed("text"));
  EXPECT_EQ(res.status, 0) << res.err;
  EXPECT_EQ(TempDir::read(own), "answer");
  struct stat after;
  ASSERT_EQ(stat(own.c_str(), &after), 0);
  EXPECT_EQ(after.st_mode & 07777, 0640u);
  EXPECT_NE(after.st_ino, before.st_ino);

  std::string fresh = dir.file("fresh");
  res = run(question("list", fresh), "1\n");
  EXPECT_EQ(res.status, 0) << res.err;
  EXPECT_EQ(TempDir::read(fresh), "answer\n");
  mode_t mask = umask(0);
  umask(mask);
  ASSERT_EQ(stat(fresh.c_str(), &after), 0);
  EXPECT_EQ(after.st_mode & 07777, 0666u & ~mask);
  EXPECT_EQ(listing(dir.path()), (std::vector<std::string>{"fresh", "own"}));
}

// A file the caller may write, in a directory where it may make no file, is
// still written: in place, as before.
TEST(QuerantOutfile, WritableFileInADirectoryOfAnotherIsWrittenInPlace) {
  velo_test::Account other;
  std::string why;
  if (!velo_test::second_account(&other, &why)) GTEST_SKIP() << why;
  TempDir dir;
  ASSERT_EQ(chmod(dir.path().c_str(), 0755), 0);
  std::string file = dir.write("shared-answer", "old answer, longer");
  ASSERT_EQ(chmod(file.c_str(), 0666), 0);
  velo_test::RunOptions options;
  options.input = "answer\n";
  velo_test::RunResult res = velo_test::run_as(
      other, "exec \"$0\" text -prompt Q -outfile \"$1\"", {QUERANT_PATH, file}, options);
  EXPECT_EQ(res.status, 0) << res.err;
  EXPECT_EQ(TempDir::read(file), "answer");
  EXPECT_EQ(listing(dir.path()), (std::vector<std::string>{"shared-answer"}));
}

// Replacing a file through its directory never gets past the file's own
// permission: a file the caller may not write is refused and kept.
TEST(QuerantOutfile, FileTheCallerMayNotWriteIsRefusedInItsOwnDirectory) {
  velo_test::Account other;
  std::string why;
  if (!velo_test::second_account(&other, &why)) GTEST_SKIP() << why;
  TempDir dir;
  ASSERT_EQ(chown(dir.path().c_str(), other.uid, other.gid), 0);
  std::string file = dir.write("read-only", "kept answer");
  ASSERT_EQ(chmod(file.c_str(), 0644), 0);
  velo_test::RunOptions options;
  options.input = "answer\n";
  velo_test::RunResult res = velo_test::run_as(
      other, "exec \"$0\" text -prompt Q -outfile \"$1\"", {QUERANT_PATH, file}, options);
  EXPECT_EQ(res.status, 10 + EACCES) << res.err;
  EXPECT_EQ(TempDir::read(file), "kept answer");
  EXPECT_EQ(listing(dir.path()), (std::vector<std::string>{"read-only"}));
}
