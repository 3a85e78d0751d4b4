// querant's output file below another account's ground in a shared
// directory (querant_outfile_fixture.h has the ground): nothing of that
// account is used, however the path reaches it, nor once the place is
// swapped while the question waits.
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
