// How querant writes its answer (querant_outfile_fixture.h has the
// ground): another user's file or FIFO refused, a full disk and writes that
// fail halfway putting the old bytes back, a file replaced whole keeping
// who may read it, written in place where it must be (another's file, a
// bind mount), an ending signal, leftovers and planted temporary names.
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
