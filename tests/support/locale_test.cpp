// The build of a locale the system lacks (build_locale.sh, behind
// BuiltLocale): however many ask at once, localedef runs once, a failed
// build, one killed midway or one a killed run left aside leaves nothing half
// made, and a directory another account owns or may write into (or one
// above it) is not used, nor linked to from the folder a fuzz target's
// LOCPATH names; what is used is named without the links on the way.
#include <dirent.h>
#include <gtest/gtest.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "support/process.h"
#include "support/second_account.h"
#include "support/tempdir.h"

namespace {

// A localedef that logs each run and, unless told to fail or die after
// writing part of its output, makes its output directory only once every
// caller has started, so that callers without the lock would all have
// passed the check for it by then.
const char kFakeLocaledef[] = R"sh(#!/bin/sh
echo run >>"$FAKE_LOG"
[ "$FAKE_MODE" = fail ] && exit 4
[ "$FAKE_MODE" = die ] && mkdir -p "$6/LC_CTYPE" && kill -KILL $$
n=0
while [ "$(pgrep -fc -- "build_locale.sh $FAKE_DIR ")" -lt "$FAKE_CALLERS" ] && [ $n -lt 6000 ]; do
  n=$((n + 1))
  sleep 0.01
done
mkdir -p "$6/LC_CTYPE"
)sh";

std::vector<std::string> Entries(const std::string &dir) {
  std::vector<std::string> names;
  if (DIR *d = opendir(dir.c_str())) {
    while (dirent *e = readdir(d)) {
      std::string name = e->d_name;
      if (name != "." && name != "..") names.push_back(name);
    }
    closedir(d);
  }
  std::sort(names.begin(), names.end());
  return names;
}

TEST(BuiltLocaleScript, BuildsOnceAndLeavesNothingHalfMade) {
  struct Case {
    const char *name;
    int callers;
    std::vector<std::string> before;  // directories made in it first
    const char *mode;
    int runs;
    int status;  // of every caller
    std::vector<std::string> left;
    mode_t dir_mode = 0755;  // of the directory, when made first
    bool second_owner = false;  // the second account owns it (as root alone)
    // Every caller also keeps a link in a folder of its own, where an
    // earlier run left a "link" to a locale elsewhere or a "dir": a link to
    // the locale there at the end exactly when the status is 0.
    const char *at_link = nullptr;
    mode_t up_mode = 0755;  // of the folder above it
    bool up_second_owner = false;  // the second account owns that (as root alone)
    bool through_link = false;  // the callers name it through a link of their own
  } cases[] = {
      {"eight_at_once", 8, {}, "ok", 1, 0, {"xx_XX.TEST"}},
      {"eight_at_once_linking", 8, {}, "ok", 1, 0, {"xx_XX.TEST"}, 0755, false, "link"},
      {"already_there", 3, {"xx_XX.TEST"}, "ok", 0, 0, {"xx_XX.TEST"}},
      {"already_there_a_directory_at_the_link", 1, {"xx_XX.TEST"}, "ok", 0, 0, {"xx_XX.TEST"},
       0755, false, "dir"},
      {"localedef_fails", 2, {}, "fail", 2, 1, {}},
      {"localedef_fails_linking", 2, {}, "fail", 2, 1, {}, 0755, false, "link"},
      {"localedef_fails_a_directory_at_the_link", 1, {}, "fail", 1, 1, {}, 0755, false, "dir"},
      {"localedef_killed_midway", 2, {}, "die", 2, 1, {}},
      {"killed_run_left_its_work", 1, {".build.AbC123", ".build.AbC123/xx_XX.TEST"}, "ok", 1, 0,
       {"xx_XX.TEST"}},
      // Named through a link: the locale's own folder is what is checked,
      // linked to and named in LOCPATH, not a path the link's owner could
      // point elsewhere afterwards.
      {"through_a_link", 1, {"xx_XX.TEST"}, "ok", 0, 0, {"xx_XX.TEST"}, 0755, false, "link",
       0755, false, true},
      // Ordinary use: the folder in a sticky one that all may write into.
      {"in_a_sticky_open_folder", 1, {"xx_XX.TEST"}, "ok", 0, 0, {"xx_XX.TEST"}, 0755, false,
       "link", 01777},
      // A locale someone else could have put there is not taken.
      {"others_may_write", 1, {"xx_XX.TEST"}, "ok", 0, 1, {"xx_XX.TEST"}, 0777},
      {"others_may_write_linking", 1, {"xx_XX.TEST"}, "ok", 0, 1, {"xx_XX.TEST"}, 0777, false,
       "link"},
      {"another_account_owns_it", 1, {"xx_XX.TEST"}, "ok", 0, 1, {"xx_XX.TEST"}, 0755, true},
      {"another_account_owns_it_linking", 1, {"xx_XX.TEST"}, "ok", 0, 1, {"xx_XX.TEST"}, 0755,
       true, "link"},
      // Nor one whose folder another account could swap for its own.
      {"others_may_write_above_it", 1, {"xx_XX.TEST"}, "ok", 0, 1, {"xx_XX.TEST"}, 0755, false,
       "link", 0777},
      {"another_account_owns_the_folder_above", 1, {"xx_XX.TEST"}, "ok", 0, 1, {"xx_XX.TEST"},
       0755, false, "link", 0755, true},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    velo_test::Account second;
    std::string why;
    if ((c.second_owner || c.up_second_owner) && !velo_test::second_account(&second, &why)) {
      continue;
    }
    velo_test::TempDir tmp;
    const std::string bin = tmp.file("bin"), up = tmp.file("up"), dir = up + "/locales",
                      links = tmp.file("links");
    // What the callers name: the directory, or a link to it.
    const std::string named = c.through_link ? tmp.file("named") : dir;
    ASSERT_EQ(mkdir(up.c_str(), 0755), 0);
    if (c.at_link != nullptr) {
      ASSERT_EQ(mkdir(links.c_str(), 0755), 0);
      const std::string at = links + "/xx_XX.TEST";
      if (std::string(c.at_link) == "dir") {
        ASSERT_EQ(mkdir(at.c_str(), 0755), 0);
        ASSERT_EQ(mkdir((at + "/LC_CTYPE").c_str(), 0755), 0);
      } else {
        ASSERT_EQ(symlink(tmp.path().c_str(), at.c_str()), 0);
      }
    }
    ASSERT_EQ(mkdir(bin.c_str(), 0755), 0);
    tmp.write("bin/localedef", kFakeLocaledef);
    ASSERT_EQ(chmod((bin + "/localedef").c_str(), 0755), 0);
    if (!c.before.empty()) {
      ASSERT_EQ(mkdir(dir.c_str(), 0755), 0);
      ASSERT_EQ(chmod(dir.c_str(), c.dir_mode), 0);
      if (c.second_owner) {
        ASSERT_EQ(chown(dir.c_str(), second.uid, second.gid), 0);
      }
    }
    for (const std::string &d : c.before) ASSERT_EQ(mkdir((dir + "/" + d).c_str(), 0755), 0);
    if (c.through_link) {
      ASSERT_EQ(symlink(dir.c_str(), named.c_str()), 0);
    }
    ASSERT_EQ(chmod(up.c_str(), c.up_mode), 0);
    if (c.up_second_owner) {
      ASSERT_EQ(chown(up.c_str(), second.uid, second.gid), 0);
    }
    velo_test::RunOptions options;
    options.set_env = {"PATH=" + bin + ":/usr/bin:/bin", "FAKE_LOG=" + tmp.file("log"),
                       "FAKE_DIR=" + named, "FAKE_CALLERS=" + std::to_string(c.callers),
                       std::string("FAKE_MODE=") + c.mode};
    // Every caller's status, one a line; what they print, in a file.
    const std::string callers =
        "i=0; while [ $i -lt " + std::to_string(c.callers) + " ]; do i=$((i + 1)); "
        "(sh '" VELO_TEST_LOCALE_SCRIPT "' '" + named + "' xx_XX.TEST xx_XX TEST " +
        (c.at_link != nullptr ? "'" + links + "'" : "") + " >>'" + tmp.file("printed") +
        "'; echo $?) & done; wait";
    velo_test::RunResult r = velo_test::run_program("/bin/sh", {"-c", callers}, options);
    ASSERT_EQ(r.status, 0) << r.err;
    auto each = [&](const std::string &line) {
      std::string lines;
      for (int i = 0; i < c.callers; ++i) lines += line + "\n";
      return lines;
    };
    EXPECT_EQ(r.out, each(std::to_string(c.status)));
    char real[PATH_MAX];
    ASSERT_NE(realpath(up.c_str(), real), nullptr);
    const std::string own = std::string(real) + "/locales";
    // The folder to name in LOCPATH, from every caller that may use it.
    EXPECT_EQ(velo_test::TempDir::read(tmp.file("printed")), c.status == 0 ? each(own) : "");
    const std::string log = velo_test::TempDir::read(tmp.file("log"));
    EXPECT_EQ(static_cast<int>(log.size() / 4), c.runs) << log;
    EXPECT_EQ(Entries(dir), c.left);
    if (c.at_link != nullptr) {
      char to[4096];
      const ssize_t n = readlink((links + "/xx_XX.TEST").c_str(), to, sizeof to - 1);
      if (c.status == 0) {
        EXPECT_EQ(std::string(to, static_cast<size_t>(std::max<ssize_t>(n, 0))),
                  own + "/xx_XX.TEST");
      } else {
        EXPECT_EQ(n, -1);
      }
      EXPECT_EQ(Entries(links).size(), c.status == 0 ? 1u : 0u);
    }
  }
}

}  // namespace
