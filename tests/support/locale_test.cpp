// The build of a locale the system lacks (build_locale.sh, behind
// BuiltLocale): however many ask at once, localedef runs once, a failed
// build, one killed midway or one a killed run left aside leaves nothing half
// made, and a directory another account may write into is not used, nor
// linked to from the folder a fuzz target's LOCPATH names.
#include <dirent.h>
#include <gtest/gtest.h>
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
    // Every caller also keeps a link in a folder of its own, which an
    // earlier run left pointing at a locale elsewhere: there at the end
    // exactly when the status is 0.
    bool link = false;
  } cases[] = {
      {"eight_at_once", 8, {}, "ok", 1, 0, {"xx_XX.TEST"}},
      {"eight_at_once_linking", 8, {}, "ok", 1, 0, {"xx_XX.TEST"}, 0755, false, true},
      {"already_there", 3, {"xx_XX.TEST"}, "ok", 0, 0, {"xx_XX.TEST"}},
      {"localedef_fails", 2, {}, "fail", 2, 1, {}},
      {"localedef_fails_linking", 2, {}, "fail", 2, 1, {}, 0755, false, true},
      {"localedef_killed_midway", 2, {}, "die", 2, 1, {}},
      {"killed_run_left_its_work", 1, {".build.AbC123", ".build.AbC123/xx_XX.TEST"}, "ok", 1, 0,
       {"xx_XX.TEST"}},
      // A locale someone else could have put there is not taken.
      {"others_may_write", 1, {"xx_XX.TEST"}, "ok", 0, 1, {"xx_XX.TEST"}, 0777},
      {"others_may_write_linking", 1, {"xx_XX.TEST"}, "ok", 0, 1, {"xx_XX.TEST"}, 0777, false, true},
      {"another_account_owns_it", 1, {"xx_XX.TEST"}, "ok", 0, 1, {"xx_XX.TEST"}, 0755, true},
      {"another_account_owns_it_linking", 1, {"xx_XX.TEST"}, "ok", 0, 1, {"xx_XX.TEST"}, 0755,
       true, true},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    velo_test::Account second;
    std::string why;
    if (c.second_owner && !velo_test::second_account(&second, &why)) continue;
    velo_test::TempDir tmp;
    const std::string bin = tmp.file("bin"), dir = tmp.file("locales"), links = tmp.file("links");
    if (c.link) {
      ASSERT_EQ(mkdir(links.c_str(), 0755), 0);
      ASSERT_EQ(symlink(tmp.path().c_str(), (links + "/xx_XX.TEST").c_str()), 0);
    }
    ASSERT_EQ(mkdir(bin.c_str(), 0755), 0);
    tmp.write("bin/localedef", kFakeLocaledef);
    ASSERT_EQ(chmod((bin + "/localedef").c_str(), 0755), 0);
    if (!c.before.empty()) {
      ASSERT_EQ(mkdir(dir.c_str(), 0755), 0);
      ASSERT_EQ(chmod(dir.c_str(), c.dir_mode), 0);
      if (c.second_owner) ASSERT_EQ(chown(dir.c_str(), second.uid, second.gid), 0);
    }
    for (const std::string &d : c.before) ASSERT_EQ(mkdir((dir + "/" + d).c_str(), 0755), 0);
    velo_test::RunOptions options;
    options.set_env = {"PATH=" + bin + ":/usr/bin:/bin", "FAKE_LOG=" + tmp.file("log"),
                       "FAKE_DIR=" + dir, "FAKE_CALLERS=" + std::to_string(c.callers),
                       std::string("FAKE_MODE=") + c.mode};
    // Every caller's status, one a line.
    const std::string callers =
        "i=0; while [ $i -lt " + std::to_string(c.callers) + " ]; do i=$((i + 1)); "
        "(sh '" VELO_TEST_LOCALE_SCRIPT "' '" + dir + "' xx_XX.TEST xx_XX TEST " +
        (c.link ? "'" + links + "'" : "") + "; echo $?) & done; wait";
    velo_test::RunResult r = velo_test::run_program("/bin/sh", {"-c", callers}, options);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, [&] {
      std::string each;
      for (int i = 0; i < c.callers; ++i) each += std::to_string(c.status) + "\n";
      return each;
    }());
    const std::string log = velo_test::TempDir::read(tmp.file("log"));
    EXPECT_EQ(static_cast<int>(log.size() / 4), c.runs) << log;
    EXPECT_EQ(Entries(dir), c.left);
    if (c.link) {
      char to[4096];
      const ssize_t n = readlink((links + "/xx_XX.TEST").c_str(), to, sizeof to - 1);
      if (c.status == 0) {
        ASSERT_GT(n, 0);
        EXPECT_EQ(std::string(to, static_cast<size_t>(n)), dir + "/xx_XX.TEST");
      } else {
        EXPECT_EQ(n, -1);
      }
      EXPECT_EQ(Entries(links).size(), c.status == 0 ? 1u : 0u);
    }
  }
}

}  // namespace
