// The build of a locale the system lacks (build_locale.sh, behind
// BuiltLocale): however many ask at once, localedef runs once, and a failed
// build leaves nothing half made.
#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <string>
#include <vector>

#include "support/process.h"
#include "support/tempdir.h"

namespace {

// A localedef that logs each run and, unless told to fail, makes its output
// directory only once every caller has started, so that callers without
// the lock would all have passed the check for it by then.
const char kFakeLocaledef[] = R"sh(#!/bin/sh
echo run >>"$FAKE_LOG"
[ "$FAKE_FAIL" = 1 ] && exit 1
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
    bool there_before;
    bool fail;
    int runs;
    int status;  // of every caller
    std::vector<std::string> left;
  } cases[] = {
      {"eight_at_once", 8, false, false, 1, 0, {".lock", "xx_XX.TEST"}},
      {"already_there", 3, true, false, 0, 0, {"xx_XX.TEST"}},
      {"localedef_fails", 2, false, true, 2, 1, {".lock"}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    velo_test::TempDir tmp;
    const std::string bin = tmp.file("bin"), dir = tmp.file("locales");
    ASSERT_EQ(mkdir(bin.c_str(), 0755), 0);
    tmp.write("bin/localedef", kFakeLocaledef);
    ASSERT_EQ(chmod((bin + "/localedef").c_str(), 0755), 0);
    if (c.there_before) {
      ASSERT_EQ(mkdir(dir.c_str(), 0755), 0);
      ASSERT_EQ(mkdir((dir + "/xx_XX.TEST").c_str(), 0755), 0);
    }
    velo_test::RunOptions options;
    options.set_env = {"PATH=" + bin + ":/usr/bin:/bin", "FAKE_LOG=" + tmp.file("log"),
                       "FAKE_DIR=" + dir, "FAKE_CALLERS=" + std::to_string(c.callers),
                       std::string("FAKE_FAIL=") + (c.fail ? "1" : "0")};
    // Every caller's status, one a line.
    const std::string callers =
        "i=0; while [ $i -lt " + std::to_string(c.callers) + " ]; do i=$((i + 1)); "
        "(sh '" VELO_TEST_LOCALE_SCRIPT "' '" + dir + "' xx_XX.TEST xx_XX TEST; echo $?) & done; wait";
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
  }
}

}  // namespace
