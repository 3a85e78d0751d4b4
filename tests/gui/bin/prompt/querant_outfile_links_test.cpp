// querant's output file reached through links (querant_outfile_fixture.h
// has the ground): a link is followed as the kernel's protected-symlinks rule
// has it, whatever the machine's setting and wherever on the path it
// stands; a link planted in the middle of the path is not followed.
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

// A link is followed as the kernel's protected-symlinks rule allows, whatever
// the machine's setting and wherever it stands on the path (the kernel
// guards the last component at most): in a directory anybody may write,
// sticky or not, only a link of the caller's own or of the directory's
// owner. In a directory a group may write a member's link is followed only
// where the member could write itself: not to the caller's own directory.
// A link met second, through a link of the caller's, is held to the same
// rule.
namespace {

enum class LinkDir { kShared, kOpen, kTheirs, kPlain, kGroup };
enum class LinkAt { kLast, kMiddle, kChained };

struct LinkRow {
  std::string name;
  LinkDir dir;
  bool by_other;  // the link is the other account's, else the caller's
  LinkAt at;
  bool followed;
};
ROW_NAMES(LinkRow)

class QuerantOutfileLinks : public OtherAccountTable<LinkRow> {};

}  // namespace

TEST_P(QuerantOutfileLinks, FollowedAsTheProtectedRuleHasIt) {
  const LinkRow &row = GetParam();
  std::string victim = dir.file("victim");  // the caller's own directory
  std::string where = dir.file("where");    // the directory the link is planted in
  ASSERT_EQ(mkdir(victim.c_str(), 0755), 0);
  ASSERT_EQ(mkdir(where.c_str(), 0755), 0);
  switch (row.dir) {
    case LinkDir::kShared:  // sticky, world-writable, ours
      ASSERT_EQ(chmod(where.c_str(), 01777), 0);
      break;
    case LinkDir::kOpen:  // world-writable, not sticky
      ASSERT_EQ(chmod(where.c_str(), 0777), 0);
      break;
    case LinkDir::kTheirs:  // sticky, world-writable, the other account's
      ASSERT_EQ(chmod(where.c_str(), 01777), 0);
      ASSERT_EQ(chown(where.c_str(), other.uid, other.gid), 0);
      break;
    case LinkDir::kPlain:  // nobody else may write it
      break;
    case LinkDir::kGroup:  // ours, the other account's group may write it
      ASSERT_EQ(chown(where.c_str(), 0, other.gid), 0);
      ASSERT_EQ(chmod(where.c_str(), 02775), 0);
      break;
  }
  std::string target = victim + "/answer";
  std::string hop = dir.file("hop");  // the caller's link to the planted one
  // The planted link names the answer itself, or the directory it is in.
  std::string link = where + (row.at == LinkAt::kLast ? "/answer" : "/sub");
  std::string out = row.at == LinkAt::kLast     ? link
                    : row.at == LinkAt::kMiddle ? link + "/answer"
                                                : hop + "/answer";
  ASSERT_EQ(symlink((row.at == LinkAt::kLast ? target : victim).c_str(), link.c_str()), 0);
  ASSERT_EQ(lchown(link.c_str(), row.by_other ? other.uid : geteuid(), other.gid), 0);
  ASSERT_EQ(symlink(link.c_str(), hop.c_str()), 0);
  for (const std::string kind : {"text", "list", "file", "password"}) {
    SCOPED_TRACE(kind + " into " + out);
    dir.write("victim/answer", "precious");
    velo_test::RunResult res = run(question(kind, out), "1\n");
    if (row.followed) {
      EXPECT_EQ(res.status, PROMPT_EXIT_OK) << res.err;
      EXPECT_NE(TempDir::read(target), "precious");
    } else {
      // One line names the link refused, as the walk reached it.
      EXPECT_EQ(res.status, PROMPT_EXIT_OUTFILE(EACCES)) << res.err;
      EXPECT_NE(res.err.find(msg(PROMPT_MSG_FOREIGN_OUTFILE, out.c_str(), link.c_str())),
                std::string::npos)
          << res.err;
      EXPECT_EQ(TempDir::read(target), "precious");
    }
    struct stat st;
    EXPECT_EQ(lstat(link.c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
  }
  EXPECT_EQ(listing(victim), (std::vector<std::string>{"answer"}));
}

namespace {

std::vector<LinkRow> link_rows() {
  struct {
    const char *name;
    LinkDir dir;
    bool by_other;
    bool followed;
  } places[] = {
      {"sticky_theirs", LinkDir::kShared, true, false},
      {"sticky_own", LinkDir::kShared, false, true},
      {"open_theirs", LinkDir::kOpen, true, false},
      {"directory_owners", LinkDir::kTheirs, true, true},
      {"unshared_theirs", LinkDir::kPlain, true, true},
      {"group_members", LinkDir::kGroup, true, false},
      {"group_own", LinkDir::kGroup, false, true},
  };
  const std::pair<const char *, LinkAt> ats[] = {
      {"_last", LinkAt::kLast}, {"_middle", LinkAt::kMiddle}, {"_chained", LinkAt::kChained}};
  std::vector<LinkRow> rows;
  for (const auto &p : places)
    for (const auto &at : ats)
      rows.push_back({std::string(p.name) + at.first, p.dir, p.by_other, at.second, p.followed});
  return rows;
}

}  // namespace

INSTANTIATE_TEST_SUITE_P(, QuerantOutfileLinks, testing::ValuesIn(link_rows()), NameOf);

// The attack itself: another account plants, in a sticky directory, a link
// to the caller's own directory and one to a directory of its own holding a
// FIFO it reads, and the caller names a path through either. Nothing goes
// through, before the question is even asked.
TEST_F(QuerantOutfileOtherAccount, PlantedLinkInTheMiddleOfThePathIsNotFollowed) {
  std::string shared = dir.file("shared");
  ASSERT_EQ(mkdir(shared.c_str(), 0755), 0);
  ASSERT_EQ(chmod(shared.c_str(), 01777), 0);
  std::string mine = dir.file("mine");
  ASSERT_EQ(mkdir(mine.c_str(), 0755), 0);
  dir.write("mine/answer", "mine");
  velo_test::RunResult planted = velo_test::run_as(
      other, "mkdir -m 755 \"$0/lair\" && mkfifo -m 622 \"$0/lair/pw\" && "
             "ln -s \"$1\" \"$0/to-mine\" && ln -s \"$0/lair\" \"$0/to-lair\"",
      {shared, mine});
  ASSERT_EQ(planted.status, PROMPT_EXIT_OK) << planted.err;
  // The other account's reader, waiting on its FIFO.
  int reader = open((shared + "/lair/pw").c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(reader, 0);

  struct Case {
    const char *kind;
    const char *path;  // below the shared directory
  } cases[] = {
      {"text", "to-mine/answer"},     // the caller's own file, replaced
      {"password", "to-mine/fresh"},  // a new file in the caller's directory
      {"password", "to-lair/pw"},     // the other account's FIFO
      {"list", "to-lair/pw"},
  };
  for (const Case &c : cases) {
    std::string out = shared + "/" + c.path;
    SCOPED_TRACE(std::string(c.kind) + " into " + out);
    velo_test::RunResult res = run(question(c.kind, out), typed(c.kind));
    std::string link = shared + "/" + std::string(c.path).substr(0, std::strcspn(c.path, "/"));
    EXPECT_EQ(res.status, PROMPT_EXIT_OUTFILE(EACCES)) << res.err;
    EXPECT_NE(res.err.find(msg(PROMPT_MSG_FOREIGN_OUTFILE, out.c_str(), link.c_str())),
              std::string::npos)
        << res.err;
    EXPECT_EQ(res.err.find(kPrompt), std::string::npos) << res.err;
  }
  char byte;
  EXPECT_LE(read(reader, &byte, 1), 0);
  close(reader);
  EXPECT_EQ(TempDir::read(mine + "/answer"), "mine");
  EXPECT_EQ(listing(mine), (std::vector<std::string>{"answer"}));
}
