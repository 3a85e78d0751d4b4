// querant's output file against a hostile neighbour and an unlucky disk:
// links and temporary names planted in a shared directory, files and FIFOs
// of another user, a FIFO nobody reads, standard streams as the shell hands
// them, a bind-mounted file, writes that fail halfway; and a team's shared
// directories used as the team shares them.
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

using querant_test::facts;
using querant_test::listing;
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

// The question's prompt, which a refusal before the question never shows.
const char kPrompt[] = "Which answer?";

// The arguments of a question of the kind answered by "answer\n" on
// standard input (the list's one item is "answer").
std::vector<std::string> question(const std::string &kind, const std::string &out) {
  if (kind == "list") return {"list", "-prompt", kPrompt, "-items", "answer", "-outfile", out};
  return {kind, "-prompt", kPrompt, "-outfile", out};
}

// What is typed to answer a question of the kind with "answer".
std::string typed(const std::string &kind) { return kind == "list" ? "1\n" : "answer\n"; }

// What the kind writes for that answer.
std::string written(const std::string &kind) { return kind == "list" ? "answer\n" : "answer"; }

// querant asking a question of the kind, up to its -outfile, as $Q in a script.
std::string asking(const std::string &kind) {
  return std::string(QUERANT_PATH) + " " + kind + " -prompt P" +
         (kind == "list" ? " -items answer" : "") + " -outfile";
}

// Runs a bash script with input on standard input, in cwd when given; $Q
// stands for q (querant itself by default), to be expanded unquoted.
velo_test::RunResult shell(const std::string &script, const std::string &input,
                           const std::string &q = QUERANT_PATH, const std::string &cwd = "") {
  velo_test::RunOptions options;
  options.input = input;
  options.cwd = cwd;
  options.set_env = {"Q=" + q};
  return velo_test::run_program("/bin/bash", {"-c", script}, options);
}

bool is_fifo(const std::string &path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0 && S_ISFIFO(st.st_mode);
}

// Runs /bin/sh -c script (with args as $1...) in a mount namespace of its
// own, gone with it; an exit status of 77 means it could not mount.
velo_test::RunResult in_own_mount_namespace(const char *script, const std::vector<std::string> &args,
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
const RowName NameOf;

}  // namespace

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

// Another account's ground: its directory in a directory anybody may write
// (sticky or not), and everything below it. There nothing of that account
// is used, wherever its directory stands: a link to the caller's file or
// directory, its FIFO (which it reads), its file; nor a second hard link to
// a file of the caller's, which is refused as what it is. Each is refused
// before the question, with one line naming it, and left as it was;
// nothing reaches the reader or the caller's file.
namespace {

// Where the account's directory stands: right in the shared directory; in
// a world-writable directory without the sticky bit deeper down; holding
// the entry deep inside its ground, in a directory of its own.
enum class GroundAt { kFirst, kMiddle, kLast };
enum class Planted { kLink, kLinkToDirectory, kFifo, kFile, kHardLink };

struct GroundRow {
  std::string name;
  GroundAt at;
  Planted planted;
};
ROW_NAMES(GroundRow)

class QuerantOutfileGround : public OtherAccountTable<GroundRow> {};

}  // namespace

TEST_P(QuerantOutfileGround, NothingOfAnotherAccountIsUsedBelowItsDirectory) {
  const GroundRow &row = GetParam();
  std::string victim = dir.file("victim");  // the caller's, with its precious file
  ASSERT_EQ(mkdir(victim.c_str(), 0755), 0);
  const std::string precious = dir.write("victim/answer", "precious");
  // shared/lair, shared/open/lair or shared/lair/deep, shared a sticky
  // world-writable directory of root's (/tmp): the directory the entry is
  // planted in, every directory from lair on the account's.
  std::string where = dir.file("shared");
  ASSERT_EQ(mkdir(where.c_str(), 01777), 0);
  ASSERT_EQ(chmod(where.c_str(), 01777), 0);
  if (row.at == GroundAt::kMiddle) {
    where += "/open";
    ASSERT_EQ(mkdir(where.c_str(), 0777), 0);
    ASSERT_EQ(chmod(where.c_str(), 0777), 0);
  }
  where += "/lair";
  ASSERT_EQ(mkdir(where.c_str(), 0755), 0);
  ASSERT_EQ(chown(where.c_str(), other.uid, other.gid), 0);
  if (row.at == GroundAt::kLast) {
    where += "/deep";
    ASSERT_EQ(mkdir(where.c_str(), 0755), 0);
    ASSERT_EQ(chown(where.c_str(), other.uid, other.gid), 0);
  }
  const std::string entry = where + "/answer";
  const std::string out = row.planted == Planted::kLinkToDirectory ? entry + "/answer" : entry;
  int reader = -1;
  switch (row.planted) {
    case Planted::kLink:
    case Planted::kLinkToDirectory:
      ASSERT_EQ(symlink((row.planted == Planted::kLink ? precious : victim).c_str(), entry.c_str()), 0);
      ASSERT_EQ(lchown(entry.c_str(), other.uid, other.gid), 0);
      break;
    case Planted::kFifo:
      ASSERT_EQ(mkfifo(entry.c_str(), 0622), 0);
      ASSERT_EQ(chown(entry.c_str(), other.uid, other.gid), 0);
      reader = open(entry.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);  // the account reads
      ASSERT_GE(reader, 0);
      break;
    case Planted::kFile:
      dir.write(entry.substr(dir.path().size() + 1), "theirs");
      ASSERT_EQ(chmod(entry.c_str(), 0666), 0);
      ASSERT_EQ(chown(entry.c_str(), other.uid, other.gid), 0);
      break;
    case Planted::kHardLink:
      ASSERT_EQ(link(precious.c_str(), entry.c_str()), 0);
      break;
  }
  const int line =
      row.planted == Planted::kHardLink ? PROMPT_MSG_LINKED_OUTFILE : PROMPT_MSG_FOREIGN_OUTFILE;
  const std::string before = facts(entry) + " / " + facts(precious);
  for (const std::string answer : {"text", "password", "list"}) {
    SCOPED_TRACE(answer);
    velo_test::RunResult res = run(question(answer, out), typed(answer));
    EXPECT_EQ(res.status, PROMPT_EXIT_OUTFILE(EACCES)) << res.err;
    EXPECT_NE(res.err.find(msg(line, out.c_str(), entry.c_str())), std::string::npos) << res.err;
    EXPECT_EQ(res.err.find(kPrompt), std::string::npos) << res.err;
    EXPECT_EQ(facts(entry) + " / " + facts(precious), before);
    EXPECT_EQ(TempDir::read(precious), "precious");
    if (row.planted == Planted::kFile) {
      EXPECT_EQ(TempDir::read(entry), "theirs");
    }
    if (reader >= 0) {
      char byte;
      EXPECT_LE(read(reader, &byte, 1), 0);
    }
    EXPECT_EQ(listing(where), (std::vector<std::string>{"answer"}));
  }
  if (reader >= 0) close(reader);
  EXPECT_EQ(listing(victim), (std::vector<std::string>{"answer"}));
}

namespace {

std::vector<GroundRow> ground_rows() {
  const std::pair<const char *, GroundAt> ats[] = {
      {"first_", GroundAt::kFirst}, {"middle_", GroundAt::kMiddle}, {"last_", GroundAt::kLast}};
  const std::pair<const char *, Planted> planted[] = {{"link", Planted::kLink},
                                                      {"link_to_directory", Planted::kLinkToDirectory},
                                                      {"fifo", Planted::kFifo},
                                                      {"file", Planted::kFile},
                                                      {"hard_link", Planted::kHardLink}};
  std::vector<GroundRow> rows;
  for (const auto &at : ats)
    for (const auto &p : planted) rows.push_back({std::string(at.first) + p.first, at.second, p.second});
  return rows;
}

}  // namespace

INSTANTIATE_TEST_SUITE_P(, QuerantOutfileGround, testing::ValuesIn(ground_rows()), NameOf);

// The same ground however the path reaches it: through "..", from a working
// directory inside it (relative paths, "..", /proc/self/cwd), through a link
// of the caller's own; and its FIFO also when the account's directory
// stands in a shared directory itself inside another account's directory.
// A caller who is not root and whose working directory is below a
// directory of a third account that it may not search (made so once the
// caller was inside) cannot see what holds that directory: it counts as
// the third account's ground.
namespace {

struct ReachRow {
  std::string name;
  std::string cwd;        // below the shared directory, or "" for the test's own
  std::string out;        // "S" stands for the shared directory, "H" for the caller's link
  std::string component;  // as the line names it, likewise
  bool by_other = false;  // the other account asks, else root
};
ROW_NAMES(ReachRow)

class QuerantOutfileGroundReached : public OtherAccountTable<ReachRow> {};

// The row's text with "S" and "H" at its start replaced.
std::string placed(const std::string &text, const std::string &shared, const std::string &hop) {
  if (text.compare(0, 2, "S/") == 0) return shared + text.substr(1);
  if (text.compare(0, 2, "H/") == 0) return hop + text.substr(1);
  return text;
}

}  // namespace

TEST_P(QuerantOutfileGroundReached, IsRefusedHoweverThePathReachesIt) {
  const ReachRow &row = GetParam();
  std::string shared = dir.file("shared");
  ASSERT_EQ(mkdir(shared.c_str(), 01777), 0);
  ASSERT_EQ(chmod(shared.c_str(), 01777), 0);
  velo_test::RunResult planted = velo_test::run_as(
      other, "umask 022; cd \"$0\" && mkdir -p lair/deep pub && chmod 1777 pub && "
             "mkdir pub/lair && mkfifo -m 622 lair/pw lair/deep/pw pub/lair/pw",
      {shared});
  ASSERT_EQ(planted.status, 0) << planted.err;
  uid_t third;
  gid_t third_group;
  ASSERT_TRUE(other_user(&third, &third_group));
  const std::string shut = shared + "/shut";
  ASSERT_EQ(mkdir(shut.c_str(), 0700), 0);
  ASSERT_EQ(mkdir((shut + "/deep").c_str(), 0755), 0);
  ASSERT_EQ(mkfifo((shut + "/deep/pw").c_str(), 0622), 0);
  for (const std::string &path : {shut, shut + "/deep", shut + "/deep/pw"})
    ASSERT_EQ(chown(path.c_str(), third, third_group), 0);
  std::string mine = shared + "/mine";  // the caller's own
  ASSERT_EQ(mkdir(mine.c_str(), 0755), 0);
  const std::string hop = dir.file("hop");
  ASSERT_EQ(symlink((shared + "/lair").c_str(), hop.c_str()), 0);
  const std::string out = placed(row.out, shared, hop);
  const std::string component = placed(row.component, shared, hop);
  const std::string fifo = component[0] == '/' ? component : shared + "/" + row.cwd + "/" + out;
  for (const std::string answer : {"text", "password", "list"}) {
    SCOPED_TRACE(answer + " into " + out + " from " + row.cwd);
    int reader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(reader, 0);
    velo_test::RunOptions options;
    options.input = typed(answer);
    options.cwd = row.cwd.empty() ? dir.path() : shared + "/" + row.cwd;
    std::vector<std::string> args = question(answer, out);
    velo_test::RunResult res =
        row.by_other ? querant_test::run_as(other, args, options) : run(args, options);
    EXPECT_EQ(res.status, PROMPT_EXIT_OUTFILE(EACCES)) << res.err;
    EXPECT_NE(res.err.find(msg(PROMPT_MSG_FOREIGN_OUTFILE, out.c_str(), component.c_str())),
              std::string::npos)
        << res.err;
    char byte;
    EXPECT_LE(read(reader, &byte, 1), 0);
    close(reader);
    EXPECT_TRUE(is_fifo(fifo));
  }
  EXPECT_EQ(listing(mine), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(
    , QuerantOutfileGroundReached,
    testing::Values(ReachRow{"through_dot_dot", "", "S/mine/../lair/pw", "S/mine/../lair/pw"},
                    ReachRow{"from_inside", "lair", "pw", "pw"},
                    ReachRow{"from_inside_dot", "lair", "./pw", "./pw"},
                    ReachRow{"from_below_dot_dot", "lair/deep", "../pw", "../pw"},
                    ReachRow{"from_below", "lair/deep", "pw", "pw"},
                    ReachRow{"proc_self_cwd", "lair", "/proc/self/cwd/pw", "S/lair/pw"},
                    ReachRow{"own_link", "", "H/pw", "S/lair/pw"},
                    ReachRow{"shared_inside_theirs", "", "S/pub/lair/pw", "S/pub/lair/pw"},
                    ReachRow{"unsearchable_above", "shut/deep", "pw", "pw", true}),
    NameOf);

// The place is checked again when the answer is written, not only before
// the question: while the question waits, another account renames the
// caller's directory away in a directory anybody may write without the
// sticky bit and puts in its place a link to the caller's own directory,
// or a directory of its own holding a FIFO it reads. The answer is
// refused, naming what was swapped in, and reaches neither; so is a
// member's link to the caller's own directory swapped in where a group may
// write.
namespace {

struct SwapRow {
  std::string name;
  mode_t mode;  // of the directory the swap is made in, root's
  bool group;   // the other account's group owns it
  const char *swap;
  const char *kind;
  bool refused;
};
ROW_NAMES(SwapRow)

class QuerantOutfileSwapped : public OtherAccountTable<SwapRow> {};

}  // namespace

TEST_P(QuerantOutfileSwapped, PlaceSwappedWhileTheQuestionWaits) {
  const SwapRow &row = GetParam();
  std::string victim = dir.file("victim");
  ASSERT_EQ(mkdir(victim.c_str(), 0755), 0);
  const std::string precious = dir.write("victim/answer", "precious");
  std::string place = dir.file("open");
  ASSERT_EQ(mkdir(place.c_str(), 0755), 0);
  ASSERT_EQ(chmod(place.c_str(), row.mode), 0);
  if (row.group) {
    ASSERT_EQ(chown(place.c_str(), 0, other.gid), 0);
  }
  ASSERT_EQ(mkdir((place + "/x").c_str(), 0755), 0);
  std::string out = place + "/x/answer";
  velo_test::PtyProcess p(QUERANT_PATH, question(row.kind, out));
  ASSERT_TRUE(p.expect(kPrompt)) << p.output();
  velo_test::RunResult swapped = velo_test::run_as(
      other, std::string("cd \"$0\" && mv x gone && ") + row.swap, {place, victim});
  ASSERT_EQ(swapped.status, 0) << swapped.err;
  // The other account's reader, when a FIFO was swapped in.
  int reader = is_fifo(out) ? open(out.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC) : -1;
  p.type(typed(row.kind));
  if (row.refused) {
    EXPECT_EQ(p.wait(), PROMPT_EXIT_OUTFILE(EACCES)) << p.output();
    std::string component = std::string(row.swap).find("ln") == 0 ? place + "/x" : out;
    std::string line = msg(PROMPT_MSG_FOREIGN_OUTFILE, out.c_str(), component.c_str());
    line.pop_back();  // the terminal ends it with "\r\n"
    EXPECT_NE(p.output().find(line), std::string::npos) << p.output();
    EXPECT_EQ(TempDir::read(precious), "precious");
  } else {
    EXPECT_EQ(p.wait(), PROMPT_EXIT_OK) << p.output();
    EXPECT_EQ(TempDir::read(precious), written(row.kind));
  }
  if (reader >= 0) {
    char byte;
    EXPECT_LE(read(reader, &byte, 1), 0);
    close(reader);
  }
  EXPECT_EQ(listing(victim), (std::vector<std::string>{"answer"}));
  EXPECT_EQ(listing(place + "/gone"), std::vector<std::string>{});
}

namespace {

std::vector<SwapRow> swap_rows() {
  std::vector<SwapRow> rows;
  for (const char *kind : {"text", "password"}) {
    std::string k = std::string("_") + kind;
    rows.push_back({"open_link" + k, 0777, false, "ln -s \"$1\" x", kind, true});
    rows.push_back({"open_fifo" + k, 0777, false, "mkdir x && mkfifo -m 622 x/answer", kind, true});
    rows.push_back({"group_link" + k, 02775, true, "ln -s \"$1\" x", kind, true});
  }
  return rows;
}

}  // namespace

INSTANTIATE_TEST_SUITE_P(, QuerantOutfileSwapped, testing::ValuesIn(swap_rows()), NameOf);

// What is not another account's doing keeps working there: the caller's own
// directory (the account answering into its own), root's directory, a new
// file in another account's directory with nothing planted in it (private
// to the caller for a password), the caller's own FIFO.
namespace {

struct OwnPlaceRow {
  std::string name;
  bool by_other;    // the other account answers, else root
  const char *out;  // below the shared directory
  bool fifo;
};
ROW_NAMES(OwnPlaceRow)

class QuerantOutfileOwnPlaces : public OtherAccountTable<OwnPlaceRow> {};

}  // namespace

TEST_P(QuerantOutfileOwnPlaces, TakeTheAnswerInASharedDirectory) {
  const OwnPlaceRow &row = GetParam();
  std::string shared = dir.file("shared");
  ASSERT_EQ(mkdir(shared.c_str(), 01777), 0);
  ASSERT_EQ(chmod(shared.c_str(), 01777), 0);
  velo_test::RunResult planted =
      velo_test::run_as(other, "umask 022; cd \"$0\" && mkdir theirs lair", {shared});
  ASSERT_EQ(planted.status, 0) << planted.err;
  ASSERT_EQ(mkdir((shared + "/roots").c_str(), 0755), 0);
  const std::string out = shared + "/" + row.out;
  for (const std::string answer : {"text", "password", "list"}) {
    SCOPED_TRACE(answer);
    unlink(out.c_str());
    if (row.fifo) {
      ASSERT_EQ(mkfifo(out.c_str(), 0600), 0);
      if (row.by_other) {
        ASSERT_EQ(chown(out.c_str(), other.uid, other.gid), 0);
      }
    }
    std::unique_ptr<FifoReader> reader;
    if (row.fifo) reader.reset(new FifoReader(out));
    velo_test::RunResult res;
    if (row.by_other) {
      velo_test::RunOptions options;
      options.input = typed(answer);
      res = querant_test::run_as(other, question(answer, out), options);
    } else {
      res = run(question(answer, out), typed(answer));
    }
    EXPECT_EQ(res.status, PROMPT_EXIT_OK) << res.err;
    EXPECT_EQ(row.fifo ? reader->finish() : TempDir::read(out), written(answer));
    struct stat st;
    ASSERT_EQ(lstat(out.c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, row.by_other ? other.uid : 0u);
    if (!row.fifo && answer == "password") {
      EXPECT_EQ(st.st_mode & 07777, 0600u);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    , QuerantOutfileOwnPlaces,
    testing::Values(OwnPlaceRow{"account_own_directory", true, "theirs/answer", false},
                    OwnPlaceRow{"account_own_fifo", true, "theirs/fifo", true},
                    OwnPlaceRow{"root_own_directory", false, "roots/answer", false},
                    OwnPlaceRow{"root_own_fifo", false, "roots/fifo", true},
                    OwnPlaceRow{"root_new_file_in_theirs", false, "lair/answer", false}),
    NameOf);

// A descriptor the caller opened itself onto another account's FIFO in a
// shared directory is its choice: it is written as it is.
TEST_F(QuerantOutfileOtherAccount, DescriptorTheCallerOpenedIsItsChoice) {
  std::string shared = dir.file("shared");
  ASSERT_EQ(mkdir(shared.c_str(), 01777), 0);
  ASSERT_EQ(chmod(shared.c_str(), 01777), 0);
  velo_test::RunResult planted =
      velo_test::run_as(other, "cd \"$0\" && mkfifo -m 600 fifo", {shared});
  ASSERT_EQ(planted.status, 0) << planted.err;
  FifoReader reader(shared + "/fifo");
  velo_test::RunResult res =
      shell("exec 3> '" + shared + "/fifo'; $Q /dev/fd/3", typed("text"), asking("text"));
  EXPECT_EQ(res.status, PROMPT_EXIT_OK) << res.err;
  EXPECT_EQ(reader.finish(), written("text"));
}

// A team's directories are used as the team shares them. In a team
// directory (root's, setgid, 2775, the team's group) a colleague (the
// other account) keeps a directory of its own (2775) with a file the team
// may write (0660) and a FIFO, and a link "current" to its directory:
// the answer goes into that file, through that link, into a new file
// there, into the colleague's file or FIFO in the team directory itself,
// through the colleague's link to a file of its own elsewhere, and through
// the team link onto the caller's own file in the colleague's directory,
// which the colleague could replace itself. A colleague's link that leads
// where the colleague could neither write nor replace (a file or directory
// of the caller's own elsewhere, in a sticky directory the colleague may
// write as well), in the team directory or
// anywhere below it, is refused as the colleague's doing: the team shares
// what its members may write, not the caller's other files. Where anybody
// may write (a sticky /tmp), the caller's own file with a second link of
// the caller's own is refused, the line saying what was found: the second
// link, not another account.
namespace {

struct TeamRow {
  std::string name;
  const char *out;      // below the team directory ("T") or the sticky one ("P")
  const char *kind;
  const char *landed;   // where the answer is found afterwards, likewise ("O": the
                        // colleague's file elsewhere); null: refused
  const char *planted = nullptr;  // refused as the colleague's: the link named, else
                                  // a second link
};
ROW_NAMES(TeamRow)

class QuerantOutfileTeam : public OtherAccountTable<TeamRow> {};

}  // namespace

TEST_P(QuerantOutfileTeam, SharedAsTheTeamSharesIt) {
  const TeamRow &row = GetParam();
  const std::string team = dir.file("team");
  const std::string open = dir.file("tmp");
  ASSERT_EQ(mkdir(team.c_str(), 0755), 0);
  ASSERT_EQ(chown(team.c_str(), 0, other.gid), 0);
  ASSERT_EQ(chmod(team.c_str(), 02775), 0);
  ASSERT_EQ(mkdir(open.c_str(), 01777), 0);
  ASSERT_EQ(chmod(open.c_str(), 01777), 0);
  // The caller's own directory and file, and the colleague's file elsewhere.
  const std::string own = dir.file("own");
  ASSERT_EQ(mkdir(own.c_str(), 0755), 0);
  const std::string notes = dir.write("own/notes", "old");
  const std::string elsewhere = dir.write("elsewhere", "old");
  ASSERT_EQ(chown(elsewhere.c_str(), other.uid, other.gid), 0);
  ASSERT_EQ(chmod(elsewhere.c_str(), 0660), 0);
  velo_test::RunResult planted = velo_test::run_as(
      other, "umask 002; cd \"$0\" && mkdir alice && chmod 2775 alice && "
             "printf old > alice/answer && chmod 660 alice/answer && "
             "printf old > answer && chmod 660 answer && "
             "mkfifo -m 660 fifo alice/fifo && ln -s alice current && "
             "ln -s \"$1\" planted && ln -s \"$1\" alice/planted && ln -s \"$2\" to_own && "
             "mkdir -m 755 private && ln -s \"$1\" private/planted && ln -s \"$3\" to_elsewhere && "
             "ln -s \"$4\" to_tmp",
      {team, notes, own, elsewhere, open + "/notes"});
  ASSERT_EQ(planted.status, 0) << planted.err;
  // The caller's own files where the colleague may write the directory:
  // its own, where it could replace them, and the sticky one, where not.
  ASSERT_EQ(chmod(dir.write("team/alice/mine", "old").c_str(), 0644), 0);
  ASSERT_EQ(chmod(dir.write("tmp/notes", "old").c_str(), 0644), 0);
  const std::string mine = dir.write("tmp/mine", "old");
  ASSERT_EQ(link(mine.c_str(), dir.file("tmp/mine2").c_str()), 0);
  auto at = [&](const char *relative) {
    if (relative[0] == 'O') return elsewhere;
    return (relative[0] == 'T' ? team : open) + std::string(relative + 1);
  };
  const std::string out = at(row.out);
  std::unique_ptr<FifoReader> reader;
  const bool fifo = is_fifo(out);
  if (fifo) reader.reset(new FifoReader(out));
  const std::string before = facts(row.landed ? at(row.landed) : out);
  struct stat was = {};
  const bool callers = row.landed && stat(at(row.landed).c_str(), &was) == 0 &&
                       was.st_uid == geteuid();
  const std::string own_before = facts(notes);
  velo_test::RunResult res = run(question(row.kind, out), typed(row.kind));
  if (!row.landed) {
    EXPECT_EQ(res.status, PROMPT_EXIT_OUTFILE(EACCES)) << res.err;
    std::string line = row.planted
                           ? msg(PROMPT_MSG_FOREIGN_OUTFILE, out.c_str(), at(row.planted).c_str())
                           : msg(PROMPT_MSG_LINKED_OUTFILE, out.c_str(), out.c_str());
    EXPECT_NE(res.err.find(line), std::string::npos) << res.err;
    EXPECT_EQ(res.err.find(kPrompt), std::string::npos) << res.err;
    if (!row.planted) {
      EXPECT_EQ(TempDir::read(out), "old");
    }
    EXPECT_EQ(facts(out), before);
    EXPECT_EQ(TempDir::read(notes), "old");
    EXPECT_EQ(facts(notes), own_before);
    EXPECT_EQ(listing(own), std::vector<std::string>{"notes"});
    return;
  }
  EXPECT_EQ(res.status, PROMPT_EXIT_OK) << res.err;
  EXPECT_EQ(fifo ? reader->finish() : TempDir::read(at(row.landed)), written(row.kind));
  if (!fifo && before != "missing" && !callers) {
    // The colleague's file keeps its owner, group and mode: written in place.
    EXPECT_EQ(facts(at(row.landed)), before);
  }
  if (before == "missing") {
    struct stat st;
    ASSERT_EQ(stat(at(row.landed).c_str(), &st), 0);
    EXPECT_EQ(st.st_gid, other.gid) << "a new file in a setgid directory takes its group";
  }
}

INSTANTIATE_TEST_SUITE_P(
    , QuerantOutfileTeam,
    testing::Values(TeamRow{"colleagues_file_text", "T/alice/answer", "text", "T/alice/answer"},
                    TeamRow{"colleagues_file_list", "T/alice/answer", "list", "T/alice/answer"},
                    TeamRow{"team_link_text", "T/current/answer", "text", "T/alice/answer"},
                    TeamRow{"team_link_list", "T/current/answer", "list", "T/alice/answer"},
                    TeamRow{"new_file_through_team_link", "T/current/new", "password", "T/alice/new"},
                    TeamRow{"new_file_in_colleagues_directory", "T/alice/new", "text", "T/alice/new"},
                    TeamRow{"colleagues_file_in_team_directory", "T/answer", "text", "T/answer"},
                    TeamRow{"colleagues_fifo_password", "T/fifo", "password", "T/fifo"},
                    TeamRow{"colleagues_fifo_through_team_link", "T/current/fifo", "text", "T/alice/fifo"},
                    TeamRow{"colleagues_link_to_its_file_elsewhere", "T/to_elsewhere", "list", "O"},
                    TeamRow{"own_file_through_team_link", "T/current/mine", "text", "T/alice/mine"},
                    TeamRow{"own_password_through_team_link", "T/current/mine", "password",
                            "T/alice/mine"},
                    TeamRow{"colleagues_link_to_callers_file_in_tmp", "T/to_tmp", "text", nullptr,
                            "T/to_tmp"},
                    TeamRow{"colleagues_link_to_callers_file_text", "T/planted", "text", nullptr,
                            "T/planted"},
                    TeamRow{"colleagues_link_to_callers_file_password", "T/planted", "password",
                            nullptr, "T/planted"},
                    TeamRow{"colleagues_link_to_callers_directory", "T/to_own/new", "text", nullptr,
                            "T/to_own"},
                    TeamRow{"colleagues_link_through_team_link", "T/current/planted", "list",
                            nullptr, "T/alice/planted"},
                    TeamRow{"colleagues_link_in_its_private_directory", "T/private/planted", "text",
                            nullptr, "T/private/planted"},
                    TeamRow{"own_second_link_in_tmp_text", "P/mine", "text", nullptr},
                    TeamRow{"own_second_link_in_tmp_password", "P/mine", "password", nullptr}),
    NameOf);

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

// Another account plants a 0666 file and a FIFO in a sticky, world-writable
// directory: no kind writes into either, whatever the machine's
// protected-regular and protected-FIFO settings. The directory's owner's own
// entries are used as usual.
TEST_F(QuerantOutfileOtherAccount, AnotherUsersFileOrFifoInASharedDirectoryIsRefused) {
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
  ASSERT_EQ(planted.status, PROMPT_EXIT_OK) << planted.err;

  for (const std::string kind : {"text", "list", "file", "password"}) {
    for (const std::string name : {"file", "fifo"}) {
      std::string path = shared + "/" + name;
      SCOPED_TRACE(kind + " into " + path);
      int peek = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);  // a reader for the FIFO
      velo_test::RunResult res = run(question(kind, path), typed(kind));
      EXPECT_EQ(res.status, PROMPT_EXIT_OUTFILE(EACCES)) << res.err;
      EXPECT_NE(res.err.find(msg(PROMPT_MSG_FOREIGN_OUTFILE, path.c_str(), path.c_str())),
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
  EXPECT_EQ(res.status, PROMPT_EXIT_OUTFILE(ENXIO)) << res.err;
  res = run(question("text", theirs + "/file"), typed("text"));
  EXPECT_EQ(res.status, PROMPT_EXIT_OK) << res.err;
  EXPECT_EQ(TempDir::read(theirs + "/file"), "answer");
}

// A full disk, a few blocks still free: the old answer stays whole, nothing
// else is left in the directory, and the disk is no fuller; the status
// tells the write failed. A file replaced by a new one
// keeps the old one until the rename; a file written in place (another
// account's, or one with a second link) has the answer's room reserved
// before a byte of it changes, so an answer that fits in its blocks still
// goes in. Where nothing can be reserved (ramfs) the answer is written all
// the same. A file the shell opened for querant (-outfile /dev/stdout >>
// answer) has the room reserved at its end, and keeps its mode. Room that
// could be reserved only in part is given back (ext4 keeps what it got).
// The file systems are mounted in a mount namespace of the test's own, gone
// when it ends.
namespace {

struct FullRow {
  std::string name;
  const char *fs;
  bool theirs;  // another account's file, else the caller's own
  int links;
  const char *kind;
  bool big;     // an answer larger than the room left, else a short one
  int status;
  bool appended = false;  // through /dev/stdout, opened by the shell with ">>"
};
ROW_NAMES(FullRow)

class QuerantOutfileFullDisk : public OtherAccountTable<FullRow> {};

const char kFillScript[] = R"sh(
d=$1 fs=$2 owner=$3 links=$4 appended=$5; shift 5
case $fs in
  ext4) truncate -s 8M "$d.img" && mkfs.ext4 -q -F "$d.img" >/dev/null 2>&1 &&
        mount -o loop "$d.img" "$d" 2>/dev/null && rmdir "$d/lost+found" || exit 77 ;;
  tmpfs) mount -t tmpfs -o size=64k,mode=0755 tmpfs "$d" 2>/dev/null || exit 77 ;;
  *) mount -t "$fs" -o mode=0755 "$fs" "$d" 2>/dev/null || exit 77 ;;
esac
printf 'old answer' > "$d/answer" && chmod 0640 "$d/answer" && chown "$owner" "$d/answer" || exit 78
if [ "$links" = 2 ]; then ln "$d/answer" "$d/alias"; fi
if [ "$fs" != ramfs ]; then
  dd if=/dev/zero of="$d/filler" bs=4096 2>/dev/null; truncate -s -16384 "$d/filler"
fi
free=$(stat -f -c %f "$d")
if [ "$appended" = 1 ]; then "$@" /dev/stdout >> "$d/answer"; else "$@" "$d/answer"; fi
echo "status=$?"
if [ "$(stat -f -c %f "$d")" = "$free" ]; then echo "free=as before"; fi
printf 'content=%s\n' "$(head -c 16 "$d/answer")"
stat -c 'size=%s owner=%u mode=%a' "$d/answer"
echo "names=$(ls -A "$d" | tr '\n' ' ')"
)sh";

const int kFull = PROMPT_EXIT_OUTFILE(ENOSPC);

}  // namespace

TEST_P(QuerantOutfileFullDisk, KeepsTheOldAnswer) {
  const FullRow &c = GetParam();
  std::string small = dir.file("small");
  ASSERT_EQ(mkdir(small.c_str(), 0755), 0);
  const std::string answer = c.big ? std::string(100 * 1024, 'n') : "new";
  const std::string owner = std::to_string(c.theirs ? other.uid : geteuid());
  std::vector<std::string> args = {small, c.fs, owner, std::to_string(c.links),
                                   c.appended ? "1" : "0", QUERANT_PATH};
  bool list = std::string(c.kind) == "list";
  if (list) {
    args.insert(args.end(), {"list", "-prompt", "Q", "-items", answer, "-outfile"});
  } else {
    args.insert(args.end(), {c.kind, "-prompt", "Q", "-outfile"});
  }
  velo_test::RunResult res = in_own_mount_namespace(kFillScript, args, list ? "1\n" : answer + "\n");
  if (res.status == 77 || res.out.empty())
    VELO_SKIP(mount) << "no " << c.fs << " could be mounted: " << res.err;
  EXPECT_NE(res.out.find("status=" + std::to_string(c.status) + "\n"), std::string::npos)
      << res.out << res.err;
  std::string names = std::string(c.links == 2 ? "alias answer " : "answer ") +
                      (std::string(c.fs) != "ramfs" ? "filler " : "");
  std::string kept = c.status == PROMPT_EXIT_OK ? (list ? answer + "\n" : answer) : "";
  kept = (c.appended || c.status != PROMPT_EXIT_OK ? "old answer" : "") + kept;
  std::string expected = "content=" + kept.substr(0, 16) + "\nsize=" +
                         std::to_string(kept.size()) + " owner=" + owner + " mode=640\n";
  EXPECT_NE(res.out.find(expected + "names=" + names + "\n"), std::string::npos) << res.out;
  if (c.status != PROMPT_EXIT_OK) {
    EXPECT_NE(res.out.find("free=as before\n"), std::string::npos) << res.out;
    std::string out = c.appended ? "/dev/stdout" : small + "/answer";
    EXPECT_NE(res.err.find(msg(PROMPT_MSG_WRITE_OUTFILE, out.c_str(),
                               std::strerror(c.status - PROMPT_EXIT_FAILURE))),
              std::string::npos)
        << res.err;
  }
}

INSTANTIATE_TEST_SUITE_P(
    , QuerantOutfileFullDisk,
    testing::Values(
        FullRow{"tmpfs_own_replaced_text", "tmpfs", false, 1, "text", true, kFull},
        FullRow{"tmpfs_own_replaced_list", "tmpfs", false, 1, "list", true, kFull},
        FullRow{"tmpfs_own_replaced_password", "tmpfs", false, 1, "password", true, kFull},
        FullRow{"tmpfs_theirs_in_place_text", "tmpfs", true, 1, "text", true, kFull},
        FullRow{"tmpfs_theirs_in_place_list", "tmpfs", true, 1, "list", true, kFull},
        FullRow{"tmpfs_own_second_link_password", "tmpfs", false, 2, "password", true, kFull},
        FullRow{"tmpfs_theirs_short_answer", "tmpfs", true, 1, "text", false, PROMPT_EXIT_OK},
        FullRow{"ramfs_theirs_no_room_reservable", "ramfs", true, 1, "text", true, PROMPT_EXIT_OK},
        FullRow{"tmpfs_own_appended_text", "tmpfs", false, 1, "text", true, kFull, true},
        FullRow{"tmpfs_own_appended_password", "tmpfs", false, 1, "password", true, kFull, true},
        FullRow{"tmpfs_own_appended_short_answer", "tmpfs", false, 1, "text", false, PROMPT_EXIT_OK,
                true},
        FullRow{"ext4_own_replaced_text", "ext4", false, 1, "text", true, kFull},
        FullRow{"ext4_theirs_in_place_text", "ext4", true, 1, "text", true, kFull},
        FullRow{"ext4_own_appended_list", "ext4", false, 1, "list", true, kFull, true}),
    NameOf);

// A write in place that fails after the answer's room was reserved (the
// flush, or the cut to the answer's length) puts the old bytes and mode
// back: the old answer whole, owner, group, mode, inode and links as they
// were, and a line saying which step failed; so does a file the shell opened
// for querant (-outfile /dev/stdout), appended to or written over. A file
// replaced by a new one keeps the old one, and no new file stays. A file
// appended to keeps what another process appended meanwhile, as the old
// answer's tail. A new file that cannot be written or named leaves nothing. The kernel refuses the call (a seccomp filter that querant
// inherits), as a failing disk would.
namespace {

const char kOldAnswer[] = "old answer, longer than the new one";
const char kTheirs[] = "another process's line\n";

struct FailRow {
  std::string name;
  const char *kind;
  bool theirs;      // another account's file, else the caller's own
  bool second_link;
  long call;
  std::optional<velo_test::SyscallArg> argument;  // when only calls with it fail
  int line;                                       // the message that says so
  const char *redirect = nullptr;  // how the shell opens the file as standard output
  bool appender = false;  // another process appends kTheirs as querant writes
  bool fresh = false;     // no file there before: a new one is made
};
ROW_NAMES(FailRow)

class QuerantOutfileFailingWrite : public OtherAccountTable<FailRow> {};

}  // namespace

TEST_P(QuerantOutfileFailingWrite, PutsTheOldBytesBack) {
  const FailRow &c = GetParam();
  TempDir place;
  std::string file = place.write("answer", kOldAnswer);
  ASSERT_EQ(chmod(file.c_str(), c.theirs ? 0666 : 0640), 0);
  if (c.theirs) {
    ASSERT_EQ(chown(file.c_str(), other.uid, other.gid), 0);
  }
  if (c.second_link) {
    ASSERT_EQ(link(file.c_str(), place.file("alias").c_str()), 0);
  }
  if (c.fresh) {
    ASSERT_EQ(unlink(file.c_str()), 0);
  }
  std::string before = c.fresh ? "" : facts(file);
  velo_test::expect_in_child(c.name, [&] {
    std::unique_ptr<velo_test::SyscallHold> hold;
    if (c.appender) {
      // querant's write of the answer waits while the other process appends.
      hold = std::make_unique<velo_test::SyscallHold>(
          SYS_write,
          [&](const velo_test::HeldCall &held) {
            if (velo_test::ProcessName(held.pid) != "querant") return;
            int fd = open(file.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
            EXPECT_EQ(write(fd, kTheirs, sizeof kTheirs - 1), ssize_t(sizeof kTheirs - 1));
            close(fd);
          },
          velo_test::SyscallArg{0, 1});
      ASSERT_TRUE(hold->ok());
    }
    ASSERT_TRUE(velo_test::fail_syscall(c.call, EIO, c.argument));
    std::string out = c.redirect ? "/dev/stdout" : file;
    velo_test::RunResult res =
        c.redirect ? shell("$Q " + out + " " + c.redirect + " '" + file + "'", typed(c.kind),
                           asking(c.kind))
                   : run(question(c.kind, file), typed(c.kind));
    EXPECT_EQ(res.status, PROMPT_EXIT_OUTFILE(EIO)) << res.err;
    EXPECT_NE(res.err.find(msg(c.line, out.c_str(), std::strerror(EIO))), std::string::npos)
        << res.err;
  });
  if (c.fresh) {
    EXPECT_EQ(listing(place.path()), std::vector<std::string>{});
    return;
  }
  EXPECT_EQ(TempDir::read(file), kOldAnswer + std::string(c.appender ? kTheirs : ""));
  EXPECT_EQ(facts(file), before);
  EXPECT_EQ(listing(place.path()), c.second_link ? (std::vector<std::string>{"alias", "answer"})
                                                 : (std::vector<std::string>{"answer"}));
}

INSTANTIATE_TEST_SUITE_P(
    , QuerantOutfileFailingWrite,
    testing::Values(
        FailRow{"flush_theirs", "text", true, false, SYS_fsync, {}, PROMPT_MSG_WRITE_OUTFILE},
        FailRow{"cut_theirs", "list", true, false, SYS_ftruncate,
                velo_test::SyscallArg{1, written("list").size()}, PROMPT_MSG_WRITE_OUTFILE},
        FailRow{"flush_password_own_second_link", "password", false, true, SYS_fsync, {},
                PROMPT_MSG_WRITE_OUTFILE},
        FailRow{"flush_own_replaced", "text", false, false, SYS_fsync, {}, PROMPT_MSG_WRITE_OUTFILE},
        FailRow{"rename_own_replaced", "list", false, false, SYS_renameat, {},
                PROMPT_MSG_RENAME_OUTFILE},
        FailRow{"link_own_replaced", "text", false, false, SYS_linkat, {},
                PROMPT_MSG_RENAME_OUTFILE},
        FailRow{"link_new_file", "text", false, false, SYS_linkat, {}, PROMPT_MSG_RENAME_OUTFILE,
                nullptr, false, true},
        FailRow{"flush_password_new_file", "password", false, false, SYS_fsync, {},
                PROMPT_MSG_WRITE_OUTFILE, nullptr, false, true},
        FailRow{"flush_password_own_appended", "password", false, false, SYS_fsync, {},
                PROMPT_MSG_WRITE_OUTFILE, ">>"},
        FailRow{"flush_theirs_written_over", "text", true, false, SYS_fsync, {},
                PROMPT_MSG_WRITE_OUTFILE, "1<>"},
        FailRow{"flush_appended_beside_another_appender", "text", false, false, SYS_fsync, {},
                PROMPT_MSG_WRITE_OUTFILE, ">>", true},
        FailRow{"flush_password_beside_another_appender", "password", false, false,
                SYS_fsync, {}, PROMPT_MSG_WRITE_OUTFILE, ">>", true}),
    NameOf);

// A regular file is replaced: its mode kept when it was the caller's, a new
// one made with the usual mode, nothing else left in the directory.
TEST(QuerantOutfile, RegularFileIsReplacedWhole) {
  TempDir dir;
  std::string own = dir.write("own", "old answer that was longer");
  ASSERT_EQ(chmod(own.c_str(), 0640), 0);
  struct stat before;
  ASSERT_EQ(stat(own.c_str(), &before), 0);
  velo_test::RunResult res = run(question("text", own), typed("text"));
  EXPECT_EQ(res.status, PROMPT_EXIT_OK) << res.err;
  EXPECT_EQ(TempDir::read(own), "answer");
  struct stat after;
  ASSERT_EQ(stat(own.c_str(), &after), 0);
  EXPECT_EQ(after.st_mode & 07777, 0640u);
  EXPECT_NE(after.st_ino, before.st_ino);

  std::string fresh = dir.file("fresh");
  res = run(question("list", fresh), "1\n");
  EXPECT_EQ(res.status, PROMPT_EXIT_OK) << res.err;
  EXPECT_EQ(TempDir::read(fresh), "answer\n");
  mode_t mask = umask(0);
  umask(mask);
  ASSERT_EQ(stat(fresh.c_str(), &after), 0);
  EXPECT_EQ(after.st_mode & 07777, 0666u & ~mask);
  EXPECT_EQ(listing(dir.path()), (std::vector<std::string>{"fresh", "own"}));
}

// An answer replacing the caller's own file keeps who may read it: the new
// file carries the old one's owner, group, mode, ACL (another account
// granted read) and extended attributes, and no access time of its own.
TEST(QuerantOutfile, AReplacedAnswerKeepsWhoMayReadIt) {
  TempDir dir;
  std::string own = dir.write("own", "old answer");
  ASSERT_EQ(chmod(own.c_str(), 0600), 0);
  if (!velo_test::grant_access(own, 65534, 4)) VELO_SKIP(mount) << "no ACLs in " << dir.path();
  ASSERT_EQ(setxattr(own.c_str(), "user.kept", "yes", 3, 0), 0);
  const std::string before = velo_test::access_of(own);
  velo_test::RunResult res = run(question("text", own), typed("text"));
  EXPECT_EQ(res.status, PROMPT_EXIT_OK) << res.err;
  EXPECT_EQ(TempDir::read(own), "answer");
  EXPECT_EQ(velo_test::access_of(own), before);
  EXPECT_TRUE(velo_test::has_grant(own, 65534));
  EXPECT_LT(velo_test::times_of(own).atime_s, 2147483000L);
  EXPECT_EQ(listing(dir.path()), std::vector<std::string>{"own"});
}

// What a write killed at its rename left beside the answer (its own file,
// marked) is removed by the next answer, with /proc and without it (a
// chroot, a sandbox), whether an old answer is there or not.
TEST(QuerantOutfile, AnAnswerBesideItsOwnLeftoverWithoutProc) {
  const char script[] =
      "umount -l /proc 2>/dev/null && ! test -e /proc/self || exit 77\n"
      "cd \"$1\" || exit 78\n"
      "printf 'killed' > .ans.~new~ && chmod 1600 .ans.~new~ || exit 78\n"
      "touch -a -d @2147483000 .ans.~new~ || exit 78\n"
      "\"$2\" text -prompt P -outfile ans; echo \"status $?\"\n"
      "cat ans; echo; ls -A\n";
  for (bool old_answer : {false, true}) {
    SCOPED_TRACE(old_answer ? "an old answer there" : "no answer yet");
    TempDir dir;
    if (old_answer) dir.write("ans", "old");
    velo_test::RunResult res =
        in_own_mount_namespace(script, {dir.path(), QUERANT_PATH}, "answer\n");
    if (res.status == 77) VELO_SKIP(mount) << "no mount namespace without /proc";
    // A sanitizer build's leak check, which needs /proc, fails at the end.
    const std::string status = velo_test::kSanitized ? res.out.substr(0, res.out.find('\n')) : "status 0";
    EXPECT_EQ(res.out, status + "\nanswer\nans\n") << res.err;
  }
}

// querant waits for another process: another write of the same answer
// under way (its new file, at the name it takes before its rename,
// locked), which it waits for to replace the old answer; and a FIFO whose
// reader reads nothing, the answer larger than the pipe takes. SIGINT or
// SIGTERM ends either wait at once, by the signal, the old answer as it
// was.
TEST(QuerantOutfile, AnEndingSignalEndsTheWaitForAnotherProcess) {
  for (bool fifo : {false, true})
  for (int sig : {SIGINT, SIGTERM}) {
    SCOPED_TRACE(std::string(fifo ? "a FIFO's reader, " : "another writer, ") + sigabbrev_np(sig));
    TempDir dir;
    const std::string ans = dir.file("ans");
    const std::string other = dir.file(".ans.~new~");
    int ready[2], done[2];
    ASSERT_EQ(pipe(ready), 0);
    ASSERT_EQ(pipe(done), 0);
    pid_t writer = -1;
    int armed_by = -1;
    velo_test::RunOptions options;
    options.input = "answer\n";
    if (fifo) {
      ASSERT_EQ(mkfifo(ans.c_str(), 0600), 0);
      // A reader that reads nothing; readable once querant has written.
      armed_by = open(ans.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
      ASSERT_GE(armed_by, 0);
      const int room = fcntl(armed_by, F_SETPIPE_SZ, 4096);
      ASSERT_GT(room, 0);
      options.input = std::string(size_t(room) * 2, 'a') + "\n";
    } else {
      dir.write("ans", "old");
      dir.write(".ans.~new~", "theirs");
      // Marked as a write's new file is (and as one was before).
      ASSERT_EQ(chmod(other.c_str(), 01600), 0);
      const struct timespec marked[2] = {{2147483000, 0}, {0, UTIME_OMIT}};
      ASSERT_EQ(utimensat(AT_FDCWD, other.c_str(), marked, 0), 0);
      fflush(nullptr);
      writer = fork();
      if (writer == 0) {
        close(ready[0]);
        close(done[1]);
        int fd = open(other.c_str(), O_RDWR);
        if (fd < 0 || flock(fd, LOCK_EX) != 0 || write(ready[1], "h", 1) != 1) _exit(1);
        char c;
        while (read(done[0], &c, 1) > 0) {
        }
        _exit(0);
      }
      char c;
      ASSERT_EQ(read(ready[0], &c, 1), 1);
      // Sent once querant opens the other's file, to wait on its lock.
      armed_by = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
      ASSERT_GE(inotify_add_watch(armed_by, other.c_str(), IN_OPEN), 0);
    }
    close(ready[0]);
    close(ready[1]);
    close(done[0]);
    options.signal = sig;
    options.signal_armed_by = armed_by;
    options.timeout_ms = 20000;
    velo_test::RunResult res = run(question("text", ans), options);
    close(done[1]);
    if (writer > 0) waitpid(writer, nullptr, 0);
    close(armed_by);
    EXPECT_FALSE(res.timed_out) << "the wait held the signal";
    EXPECT_EQ(res.signal, sig) << res.err;
    if (!fifo) {
      EXPECT_EQ(TempDir::read(ans), "old");
      EXPECT_EQ(TempDir::read(other), "theirs");
    }
  }
}

// A file the caller may write, in a directory where it may make no file, is
// still written: in place, as before.
TEST_F(QuerantOutfileOtherAccount, WritableFileInADirectoryOfAnotherIsWrittenInPlace) {
  std::string file = dir.write("shared-answer", "old answer, longer");
  ASSERT_EQ(chmod(file.c_str(), 0666), 0);
  velo_test::RunOptions options;
  options.input = "answer\n";
  velo_test::RunResult res =
      querant_test::run_as(other, {"text", "-prompt", "Q", "-outfile", file}, options);
  EXPECT_EQ(res.status, PROMPT_EXIT_OK) << res.err;
  EXPECT_EQ(TempDir::read(file), "answer");
  EXPECT_EQ(listing(dir.path()), (std::vector<std::string>{"shared-answer"}));
}

// Only the caller's own file with one link is replaced by a new one. Any
// other (another account's file in a group directory, a file with a second
// link, one whose group a new file of the caller's cannot take) is written
// in place: owner, group, mode, inode and every link stay, and a password
// still makes the file private.
TEST_F(QuerantOutfileOtherAccount, AnyOtherFileKeepsOwnerModeAndLinks) {
  std::string group_dir = dir.file("group");  // root's, shared with the other account's group
  ASSERT_EQ(mkdir(group_dir.c_str(), 0755), 0);
  ASSERT_EQ(chown(group_dir.c_str(), 0, other.gid), 0);
  ASSERT_EQ(chmod(group_dir.c_str(), 02770), 0);
  struct Case {
    const char *what;
    bool by_other;  // the other account answers, else root
    uid_t owner;
    gid_t group;
    mode_t mode;
    bool second_link;
    const char *kind;
  } cases[] = {
      {"root into the other account's file", false, other.uid, other.gid, 0660, false, "text"},
      {"the other account into root's file", true, 0, other.gid, 0660, false, "list"},
      {"an own file with a second link", false, 0, 0, 0644, true, "text"},
      {"an own file of a group the caller is not in", true, other.uid, 0, 0640, false, "text"},
      {"a password into an own file with a second link", false, 0, 0, 0640, true, "password"},
  };
  std::vector<std::string> names;
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    names.push_back("answer" + std::to_string(names.size()));
    std::string file = dir.write("group/" + names.back(), "old answer, longer than new");
    ASSERT_EQ(chown(file.c_str(), c.owner, c.group), 0);
    ASSERT_EQ(chmod(file.c_str(), c.mode), 0);
    std::string link = file + ".link";
    if (c.second_link) {
      ASSERT_EQ(::link(file.c_str(), link.c_str()), 0);
      names.push_back(names.back() + ".link");
    }
    std::string before = facts(file);
    velo_test::RunOptions options;
    options.input = typed(c.kind);
    std::vector<std::string> args = question(c.kind, file);
    velo_test::RunResult res;
    if (c.by_other) {
      res = querant_test::run_as(other, args, options);
    } else {
      res = run(args, typed(c.kind));
    }
    EXPECT_EQ(res.status, PROMPT_EXIT_OK) << res.err;
    EXPECT_EQ(TempDir::read(file), written(c.kind));
    if (c.second_link) {
      EXPECT_EQ(TempDir::read(link), written(c.kind));
    }
    std::string expected = before;
    if (std::string(c.kind) == "password") {
      char mode[16];
      std::snprintf(mode, sizeof mode, "mode %o ", unsigned(c.mode));
      expected.replace(expected.find(mode), std::strlen(mode), "mode 600 ");
    }
    EXPECT_EQ(facts(file), expected);
  }
  std::vector<std::string> listed = listing(group_dir);
  std::sort(names.begin(), names.end());
  std::sort(listed.begin(), listed.end());
  EXPECT_EQ(listed, names);
}

// A bind-mounted file cannot be renamed over: it is written in place, and
// the file it shows gets the answer, its inode and mode kept.
TEST(QuerantOutfile, BindMountedFileIsWrittenInPlace) {
  if (geteuid() != 0) VELO_SKIP(root) << "to bind-mount a file";
  TempDir dir;
  std::string source = dir.write("source", "old answer");
  ASSERT_EQ(chmod(source.c_str(), 0640), 0);
  std::string mounted = dir.write("mounted", "");
  const char script[] = R"sh(
mount --bind "$1" "$2" 2>/dev/null || exit 77
target=$2; shift 2
"$@" "$target"
)sh";
  std::string before = facts(source);
  for (const std::string kind : {"text", "list"}) {
    SCOPED_TRACE(kind);
    std::vector<std::string> args = {source, mounted, QUERANT_PATH};
    std::vector<std::string> asked = question(kind, "");
    asked.pop_back();  // the mount point goes last
    args.insert(args.end(), asked.begin(), asked.end());
    velo_test::RunResult res = in_own_mount_namespace(script, args, typed(kind));
    if (res.status == 77) VELO_SKIP(mount) << "no file could be bind-mounted: " << res.err;
    EXPECT_EQ(res.status, PROMPT_EXIT_OK) << res.err;
    EXPECT_EQ(TempDir::read(source), written(kind));
    EXPECT_EQ(facts(source), before);
  }
  EXPECT_EQ(listing(dir.path()), (std::vector<std::string>{"mounted", "source"}));
}

// Replacing a file through its directory never gets past the file's own
// permission: a file the caller may not write is refused and kept, before
// the question is asked.
TEST_F(QuerantOutfileOtherAccount, FileTheCallerMayNotWriteIsRefusedInItsOwnDirectory) {
  ASSERT_EQ(chown(dir.path().c_str(), other.uid, other.gid), 0);
  std::string file = dir.write("read-only", "kept answer");
  ASSERT_EQ(chmod(file.c_str(), 0644), 0);
  velo_test::RunOptions options;
  options.input = "answer\n";
  velo_test::RunResult res =
      querant_test::run_as(other, {"text", "-prompt", kPrompt, "-outfile", file}, options);
  EXPECT_EQ(res.status, PROMPT_EXIT_OUTFILE(EACCES)) << res.err;
  EXPECT_EQ(res.err.find(kPrompt), std::string::npos) << res.err;
  EXPECT_EQ(TempDir::read(file), "kept answer");
  EXPECT_EQ(listing(dir.path()), (std::vector<std::string>{"read-only"}));
}

// A place that cannot take the answer is refused before the question, with
// the status writing there would get: the prompt never shows, so no answer
// is typed into nothing.
TEST(QuerantOutfile, UnusablePlaceIsRefusedBeforeTheQuestion) {
  TempDir dir;
  std::string plain = dir.write("plain", "x");
  struct Case {
    const char *kind;
    std::string path;
    int error;
  } cases[] = {
      {"text", dir.file("missing/answer"), ENOENT},
      {"list", dir.file("missing/answer"), ENOENT},
      {"text", dir.path(), EISDIR},
      {"file", dir.path() + "/", EISDIR},
      {"password", dir.path(), EPERM},
      {"list", plain + "/answer", ENOTDIR},
      {"text", "/dev/fd/9", EBADF},  // no descriptor 9 handed over
      {"password", "/proc/self/fd/9", EBADF},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(std::string(c.kind) + " into " + c.path);
    velo_test::RunResult res = run(question(c.kind, c.path), typed(c.kind));
    EXPECT_EQ(res.status, PROMPT_EXIT_OUTFILE(c.error)) << res.err;
    EXPECT_NE(res.err.find(msg(PROMPT_MSG_OPEN_OUTFILE, c.path.c_str(), std::strerror(c.error))),
              std::string::npos)
        << res.err;
    EXPECT_EQ(res.err.find(kPrompt), std::string::npos) << res.err;
  }
  EXPECT_EQ(listing(dir.path()), (std::vector<std::string>{"plain"}));
}

// Another account plants, in a shared directory, every name a temporary
// file beside the answer could once be given (.querant.<pid>.<n>.tmp), as
// files and as links to a file of the caller's: the answer still lands, and
// nothing planted is written through or removed.
TEST_F(QuerantOutfileOtherAccount, PlantedTemporaryNamesDoNotStopTheAnswer) {
  std::string shared = dir.file("shared");
  ASSERT_EQ(mkdir(shared.c_str(), 0755), 0);
  ASSERT_EQ(chmod(shared.c_str(), 01777), 0);
  std::string victim = dir.write("victim", "mine");
  // The shell prints its pid, has the names planted for it, then becomes querant.
  const char script[] = R"sh(
echo $$
runuser -u "$1" -- /bin/sh -c '
  i=0
  while [ $i -lt 100 ]; do
    name="$0/.querant.$1.$i.tmp"
    if [ $((i % 2)) = 0 ]; then printf theirs > "$name"; else ln -s "$2" "$name"; fi || exit 1
    i=$((i + 1))
  done' "$2" $$ "$3" || exit 99
exec "$4" text -prompt Q -outfile "$2/answer"
)sh";
  velo_test::RunOptions options;
  options.input = "answer\n";
  velo_test::RunResult res = velo_test::run_program(
      "/bin/sh", {"-c", script, "sh", other.name, shared, victim, QUERANT_PATH}, options);
  ASSERT_NE(res.status, 99) << res.err;
  EXPECT_EQ(res.status, PROMPT_EXIT_OK) << res.err;
  EXPECT_EQ(TempDir::read(shared + "/answer"), "answer");
  EXPECT_EQ(TempDir::read(victim), "mine");
  std::string pid = res.out.substr(0, res.out.find('\n'));
  std::vector<std::string> expected = {"answer"};
  for (int i = 0; i < 100; ++i) expected.push_back(".querant." + pid + "." + std::to_string(i) + ".tmp");
  std::sort(expected.begin(), expected.end());
  std::vector<std::string> names = listing(shared);
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, expected);
  EXPECT_EQ(TempDir::read(shared + "/.querant." + pid + ".0.tmp"), "theirs");
}
