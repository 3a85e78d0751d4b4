// What keeps working in a shared directory (querant_outfile_fixture.h has
// the ground): the caller's own places, a descriptor the caller opened, and
// a team's directories used as the team shares them.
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
