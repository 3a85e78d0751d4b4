// querant's output file against a hostile neighbour: links planted in a
// shared directory, files of another user, and a write that fails halfway.
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "imsg.h"
#include "querant.h"
#include "querant_run.h"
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
// standard input.
std::vector<std::string> question(const std::string &kind, const std::string &out) {
  if (kind == "list") return {"list", "-prompt", "Q", "-items", "answer", "-outfile", out};
  return {kind, "-prompt", "Q", "-outfile", out};
}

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
