// The preferences in this process (GutlPrefHere, g_pref_fixture.h): the
// exported list helpers, values read and written on their own list,
// changes that keep their order, names the file cannot hold, a save that
// changes only the value, a refusal whose prompt holds no lock, only a
// regular file opened, and a signal during a save.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <grp.h>
#include <sys/file.h>
#include <sched.h>
#include <sys/inotify.h>
#include <sys/mount.h>
#include <stdio.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/sysmacros.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <dirent.h>

#include <fstream>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "g_pref_fixture.h"
#include "gutl.h"
#include "gutl_test_support.h"
#include "support/child_process.h"
#include "support/file_access.h"
#include "support/file_modes.h"
#include "support/imsg_capture.h"
#include "support/scoped_env.h"
#include "support/second_account.h"
#include "support/skip.h"
#include "support/syscall_fault.h"
#include "support/tempdir.h"
#include "support/wait.h"
#include "sim_test.h"

namespace gutl_pref_test {
namespace {

// A list as "class(item=value/pending ...) ...".
std::string shape(const pref_class *list) {
  std::string s;
  for (const pref_class *c = list; c != nullptr; c = c->next) {
    s += std::string(c->name) + "(";
    for (const pref_item *i = c->items; i != nullptr; i = i->next)
      s += std::string(i->name) + "=" + std::to_string(i->value) + "/" +
           std::to_string(i->pending) + (i->next != nullptr ? " " : "");
    s += c->next != nullptr ? ") " : ")";
  }
  return s;
}

TEST_F(GutlPrefHere, ListHelpersAppendAndFindTheFirstMatch) {
  pref_class *list = nullptr;
  pref_class *a = pref_new_class(&list, "A");
  ASSERT_EQ(list, a);
  pref_class *b = pref_new_class(&list, "B");
  EXPECT_EQ(a->next, b);
  char name[] = "x";
  pref_item *x = pref_new_item(a, name, 5);
  name[0] = 'q';  // the record keeps its own copy
  pref_item *x2 = pref_new_item(a, "x", 9);
  pref_item *y = pref_new_item(a, "y", -3);
  EXPECT_EQ(x->next, x2);
  EXPECT_EQ(shape(list), "A(x=5/5 x=9/9 y=-3/-3) B()");

  EXPECT_EQ(pref_locate_class(list, "B"), b);
  EXPECT_EQ(pref_locate_class(list, "A "), nullptr);  // names compare exactly
  EXPECT_EQ(pref_locate_class(nullptr, "A"), nullptr);
  EXPECT_EQ(pref_locate_item(a, "x"), x);  // the first of two
  EXPECT_EQ(pref_locate_item(a, "y"), y);
  EXPECT_EQ(pref_locate_item(b, "x"), nullptr);
  EXPECT_EQ(pref_locate_item(nullptr, "x"), nullptr);
  gutl_test_pref_free(list);
}

TEST_F(GutlPrefHere, ReadAndWriteValuesWorkOnTheirOwnList) {
  write_file("T.a: On\nT.b: 12\nbad line\nU.c: -3\nT.a: 4\n");
  pref_class *list = pref_read_values();
  EXPECT_EQ(shape(list), "T(a=1/1 b=12/12 a=4/4) U(c=-3/-3)");
  EXPECT_EQ(capture_.text(), gutl_test::error(row(30, 3, "bad line\n")));
  pref_class *again = pref_read_values();  // a new list every time
  EXPECT_NE(again, list);
  EXPECT_EQ(shape(again), shape(list));

  // The writer stores the pending values over the lines that hold others,
  // a new item after its class's last line; the table is not the list.
  list->items->pending = 0;
  pref_new_item(list->next, "d", 7);
  EXPECT_EQ(pref_write_values(list), 0);
  const std::string written = "T.a: Off\nT.b: 12\nbad line\nU.c: -3\nU.d: 7\nT.a: 4\n";
  EXPECT_EQ(read_file(), written);
  EXPECT_EQ(gutl_pref_get("U", "d"), 7);

  // No home directory: nothing read, nothing written, 0.
  sim_test::fail("sysutl_get_homedir", 1, sim_test::kPlannedFailure, "", sim_test::kForever);
  EXPECT_EQ(pref_read_values(), nullptr);
  EXPECT_EQ(pref_write_values(again), 0);
  EXPECT_EQ(read_file(), written);
  sim_test::clear_faults();

  // No file: an empty list. A file that cannot be written: message 29, 1.
  unlink(file().c_str());
  EXPECT_EQ(pref_read_values(), nullptr);
  ASSERT_EQ(mkdir(file().c_str(), 0755), 0);
  EXPECT_EQ(pref_write_values(again), 1);
  EXPECT_EQ(prompted_, row(29));
  gutl_test_pref_free(list);
  gutl_test_pref_free(again);
}

// Sets, queries and writes find the first of a repeated item and keep the
// order of the file and of the changes (a new item after its class's last
// line), whether the file was read before the changes or by the write; many
// new items in one class included.
TEST_F(GutlPrefHere, ChangesKeepOrderAndReachTheFirstMatch) {
  std::string tail;
  for (int i = 0; i < 1000; ++i) tail += "M.i" + std::to_string(i) + ": " + std::to_string(i + 2) + "\n";
  for (bool read_first : {true, false}) {
    SCOPED_TRACE(read_first ? "read first" : "written first");
    gutl_test_pref_reset();
    write_file("A.x: 1\nB.y: 3\nA.x: 2\n");
    if (read_first) {
      EXPECT_EQ(gutl_pref_get("A", "x"), 1);
    }
    gutl_pref_set("A", "x", 5);
    gutl_pref_set("A", "z", 6);
    gutl_pref_set("C", "w", 8);
    for (int i = 0; i < 1000; ++i) gutl_pref_set("M", ("i" + std::to_string(i)).c_str(), i + 2);
    EXPECT_EQ(gutl_pref_write(), 0);
    EXPECT_EQ(read_file(), "A.x: 5\nB.y: 3\nA.x: 2\nA.z: 6\nC.w: 8\n" + tail);
    EXPECT_EQ(gutl_pref_get("A", "x"), 5);
    EXPECT_EQ(gutl_pref_get("M", "i999"), 1001);
    EXPECT_EQ(gutl_pref_get("M", "i1000"), -1);
  }
}

// A name the file cannot hold (its line would read back as another class
// or item, or as two lines) is refused where it is given: the set answers
// 0 and changes nothing, and a list holding it is not written (1, message
// 29), instead of a change answered as made that the next read drops (and
// that every save writes again). A line too long for the reader to take at
// once is the save's to refuse, alone and said (1, message 29), the file
// kept. Names at the edge of what the file holds are written and read back.
TEST_F(GutlPrefHere, NamesTheFileCannotHoldAreRefused) {
  struct Case {
    std::string class_name, item_name;
    int value;
    bool held;  // the names read back as they are
    bool fits;  // and the line is read whole
  };
  const Case cases[] = {
      {"A.b", "c", 5, false, true},
      {" A", "x", 5, false, true},
      {"\tA", "x", 5, false, true},
      {"A\nB", "x", 5, false, true},
      {"A", "x:y", 5, false, true},
      {"A", "x\nEvil.y", 5, false, true},
      // The reader takes 1,022 characters of a line at once, its newline
      // included.
      {std::string(1007, 'C'), "i", INT32_MIN, true, false},
      {std::string(1016, 'C'), "i", 1, true, false},
      {std::string(1006, 'C'), "i", INT32_MIN, true, true},
      {std::string(1015, 'C'), "i", 1, true, true},
      {"", "", 3, true, true},
      {"A:b", "x.y", 4, true, true},
      {"A ", " x ", 0, true, true},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.class_name.substr(0, 8) + "." + c.item_name);
    gutl_test_pref_reset();
    prompted_.clear();
    write_file("Z.z: 1\n");
    const char *cls = c.class_name.c_str(), *item = c.item_name.c_str();
    const bool written = c.held && c.fits;
    EXPECT_EQ(gutl_pref_set(cls, item, c.value), c.held ? 1 : 0);
    EXPECT_EQ(gutl_pref_write(), c.held && !c.fits ? 1 : 0);
    EXPECT_EQ(prompted_, c.held && !c.fits ? row(29) : "");
    EXPECT_EQ(gutl_pref_get(cls, item), written ? c.value : -1);
    char value[16];
    pref_convert_to_str(c.value, value);
    const std::string line = c.class_name + "." + c.item_name + ": " + value + "\n";
    EXPECT_EQ(read_file(), written ? "Z.z: 1\n" + line : "Z.z: 1\n");

    prompted_.clear();
    write_file("Z.z: 1\n");
    pref_class *list = pref_read_values();
    pref_new_item(pref_new_class(&list, cls), item, c.value);
    EXPECT_EQ(pref_write_values(list), written ? 0 : 1);
    EXPECT_EQ(prompted_, written ? "" : row(29));
    EXPECT_EQ(read_file(), written ? "Z.z: 1\n" + line : "Z.z: 1\n");
    gutl_test_pref_free(list);
  }
}

// A save writes only the value it changes: what follows the value on its
// line (ignored by the reader: a comment, a NUL and what comes after it,
// the rest of a line the reader cut) and what precedes it stay, and the
// reader cuts the file into the same lines after as before. A longer value
// takes the room of blanks after it (those a shorter value left included);
// a value its line has no room for is refused (1, message 29), the file
// kept.
TEST_F(GutlPrefHere, ASaveChangesOnlyTheValue) {
  const std::string pad(1010, ' ');  // "A.x: 1" + pad: a line of 1,016
  const std::string cut = "A.x: 1" + pad + "#tail2";  // the reader cuts it here
  const std::string full(1010, '#');  // no room beside the value
  struct Case {
    const char *name;
    std::string before;
    int value;  // set for A.x
    int z;      // set for A.z, a new item, unless 0
    int result;
    std::string after;  // the file after; empty: as before
    int again = 0;      // set for A.x by a second save, unless 0
  };
  const Case cases[] = {
      {"Comment", "  A.x:1 # keep\nB.y: 2\n", 7, 0, 0, "  A.x:7 # keep\nB.y: 2\n"},
      {"NulInTheLine", std::string("A.x: 1\0junk\nB.y: 2\n", 19), 7, 0, 0,
       std::string("A.x: 7\0junk\nB.y: 2\n", 19)},
      {"OnBeforeDigits", "A.x: On5\n", 7, 0, 0, "A.x: 7 5\n"},
      {"NoDigits", "A.x: none\n", 1, 0, 0, "A.x: Onnone\n"},
      {"NoValueText", "A.x:  \r\nB.y: 2\n", 7, 0, 0, "A.x:  7\r\nB.y: 2\n"},
      {"CrLf", "A.x: Off\r\n", 12, 0, 0, "A.x: 12\r\n"},
      // The rest of a cut line is the reader's next line, "B.y: 2".
      {"CutLineSameLength", cut + "B.y: 2\n", 7, 0, 0, "A.x: 7" + pad + "#tail2B.y: 2\n"},
      {"CutLineShorter", "A.x: Off" + pad.substr(2) + "#tail2B.y: 2\n", 7, 0, 0,
       "A.x: 7  " + pad.substr(2) + "#tail2B.y: 2\n"},
      {"CutLineLonger", "A.x: 1" + full + "#tail2B.y: 2\n", 12, 0, 1, ""},
      {"LineAtTheLimitLonger", "A.x: 1" + full + "#tail\nB.y: 2\n", 12, 0, 1, ""},
      {"CutLineShorterThenLongerAgain", "A.x: 12345" + pad.substr(4) + "#tail2B.y: 2\n", 7, 0, 0,
       "A.x: 12345" + pad.substr(4) + "#tail2B.y: 2\n", 12345},
      {"LineAtTheLimitTakesABlankAfter", "A.x: 1" + pad + "#tail\nB.y: 2\n", 7, 0, 0,
       "A.x: 12" + pad.substr(1) + "#tail\nB.y: 2\n", 12},
      {"LineAtTheLimitKeepsTheBlankBeforeDigits", "A.x: On 5" + full + "##\nB.y: 2\n", 123, 0, 1,
       ""},
      // A line the reader cuts at the end of the file ends there: a new
      // item follows it with no empty line between.
      {"NewItemAfterACutEnd", "B.y: 2\n" + cut, 7, 3, 0,
       "B.y: 2\nA.x: 7" + pad + "#tail2A.z: 3\n"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    gutl_test_pref_reset();
    prompted_.clear();
    write_file(c.before);
    const int b = gutl_pref_get("B", "y");
    gutl_pref_set("A", "x", c.value);
    if (c.z != 0) gutl_pref_set("A", "z", c.z);
    EXPECT_EQ(gutl_pref_write(), c.result);
    if (c.again != 0) {
      gutl_pref_set("A", "x", c.again);
      EXPECT_EQ(gutl_pref_write(), c.result);
    }
    EXPECT_EQ(prompted_, c.result != 0 ? row(29) : "");
    EXPECT_EQ(read_file(), c.after.empty() ? c.before : c.after);
    gutl_test_pref_reset();
    EXPECT_EQ(gutl_pref_get("A", "x"), c.result != 0 ? 1 : c.again != 0 ? c.again : c.value);
    EXPECT_EQ(gutl_pref_get("B", "y"), b);
    if (c.z != 0) {
      EXPECT_EQ(gutl_pref_get("A", "z"), c.z);
    }
  }
}

// The refusal's prompt waits for the user: it holds no lock meanwhile, so
// that the user's other tools save and read on while it is up.
TEST_F(GutlPrefHere, TheRefusalsPromptHoldsNoLock) {
  const struct {
    const char *name;
    std::string before;
    int value;  // set for A.x
  } cases[] = {
      {"a value with no room", "A.x: 1" + std::string(1015, '#') + "\n", 123456},
      {"a save past the size limit", std::string((size_t(16) << 20) - 2, '#') + "\n", 12},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    gutl_test_pref_reset();
    write_file(c.before);
    struct Seen {
      std::string lock;
      int prompts = 0, free = 0;
    } seen{home_.file(".xtarsel.lock")};
    imsg_prompt_procs_t procs = {};
    procs.proceed = [](int, const char *, int, int def, void *data) {
      Seen *s = static_cast<Seen *>(data);
      ++s->prompts;
      int fd = open(s->lock.c_str(), O_RDONLY | O_CLOEXEC);
      if (fd >= 0 && flock(fd, LOCK_EX | LOCK_NB) == 0) ++s->free;
      if (fd >= 0) close(fd);
      return def;
    };
    imsg_use_prompt_procs(&procs, &seen);
    gutl_pref_set("A", "x", c.value);
    EXPECT_EQ(gutl_pref_write(), 1);
    imsg_use_prompt_procs(nullptr, nullptr);
    EXPECT_EQ(seen.prompts, 1);
    EXPECT_EQ(seen.free, 1);
  }
}

// Only a regular file is opened, for a query or a save: a FIFO or a device
// at the preferences path, or where its link leads, is reported and left
// unopened (opening a FIFO wakes a process waiting to write into it; a
// device may act on being opened), and the query answers at once.
TEST_F(GutlPref, OnlyARegularFileIsOpened) {
  struct Case {
    const char *what;
    bool linked;  // ~/.xtarsel a link to the node beside it
    std::function<int(const std::string &node)> make;
  };
  const Case cases[] = {
      {"FIFO", false, [](const std::string &node) { return mkfifo(node.c_str(), 0600); }},
      {"linked FIFO", true, [](const std::string &node) { return mkfifo(node.c_str(), 0600); }},
      {"device", false,
       [](const std::string &node) { return mknod(node.c_str(), S_IFCHR | 0600, makedev(1, 3)); }},
      {"linked device", true,
       [](const std::string &node) { return mknod(node.c_str(), S_IFCHR | 0600, makedev(1, 3)); }},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    unlink(file().c_str());
    const std::string node = c.linked ? home_.file("node") : file();
    unlink(node.c_str());
    if (c.make(node) != 0) {
      ADD_FAILURE() << "cannot make the node: " << strerror(errno);
      continue;
    }
    if (c.linked) {
      ASSERT_EQ(symlink("node", file().c_str()), 0);
    }
    int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(watch, 0);
    ASSERT_GE(inotify_add_watch(watch, node.c_str(), IN_OPEN), 0);
    velo_test::ChildResult r = child([] {
      alarm(20);  // a blocked open fails the test instead of hanging it
      printf("%d ", gutl_pref_get("A", "x"));
      gutl_pref_set("A", "x", 2);
      printf("%d\n", gutl_pref_write());
    });
    EXPECT_EQ(r.out, "-1 1\n") << r.err;
    EXPECT_TRUE(contains(r.err, row(36, file().c_str(), "not a regular file"))) << r.err;
    char events[4096];
    EXPECT_LT(read(watch, events, sizeof events), 0) << "the node was opened";
    close(watch);
    struct stat st;
    ASSERT_EQ(lstat(node.c_str(), &st), 0);
    EXPECT_FALSE(S_ISREG(st.st_mode));
  }
}

// A signal that ends the tool during a save (here at the save's flush)
// leaves the file whole, old or new, and nothing beside it: neither the
// new file a rename was to put in place nor a file made only to be locked.
// The tool ends by that signal.
TEST_F(GutlPref, ASignalDuringASaveLeavesNothingBeside) {
  for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT})
  for (const std::string before : {"", "A.x: 1\n"}) {
    SCOPED_TRACE(std::string(strsignal(sig)) + (before.empty() ? ", first save" : ", a file there"));
    for (const std::string &name : entries()) unlink(home_.file(name).c_str());
    if (!before.empty()) write_file(before);
    velo_test::ChildResult r = child([sig] {
      struct rlimit no_core = {0, 0};
      setrlimit(RLIMIT_CORE, &no_core);
      // As a tool started at a terminal has it: a test command run in the
      // background of a script inherits SIGINT and SIGQUIT ignored.
      signal(sig, SIG_DFL);
      g_at_flush = [sig] { raise(sig); };
      gutl_pref_set("A", "x", 5);
      gutl_pref_write();
    });
    EXPECT_EQ(r.signal, sig) << r.err;
    EXPECT_EQ(entries(), std::vector<std::string>{".xtarsel"});
    const std::string now = read_file();
    EXPECT_TRUE(now == "A.x: 5\n" || (!before.empty() && now == before)) << now;
  }
}

}  // namespace
}  // namespace gutl_pref_test
