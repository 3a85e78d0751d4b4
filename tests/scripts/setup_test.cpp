// scripts/setup.sh against a package database played by stand-in dpkg-query
// and apt-get first in PATH: it asks the database once for all its
// packages, installs only those not installed (unknown ones included, for
// which dpkg-query exits non-zero), and says what it does.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <sstream>
#include <string>

#include "support/process.h"
#include "support/tempdir.h"

namespace {

using velo_test::TempDir;

// Knows every package asked for as installed, except those named in
// FAKE_UNKNOWN (not known at all) and FAKE_REMOVED (only configuration left).
const char kDpkgQuery[] = R"(#!/bin/sh
printf 'dpkg-query %s\n' "$*" >> "$FAKE_LOG"
shift 2
status=0
for p in "$@"; do
  case " $FAKE_UNKNOWN " in *" $p "*)
    echo "dpkg-query: no packages found matching $p" >&2; status=1; continue;; esac
  case " $FAKE_REMOVED " in *" $p "*)
    echo "$p deinstall ok config-files"; continue;; esac
  echo "$p install ok installed"
done
exit $status
)";

const char kAptGet[] = R"(#!/bin/sh
printf 'apt-get %s\n' "$*" >> "$FAKE_LOG"
)";

struct SetupRun {
  velo_test::RunResult result;
  std::string log;
};

SetupRun run_setup(const std::string &unknown, const std::string &removed) {
  TempDir bin;
  for (auto [name, text] : {std::pair{"dpkg-query", kDpkgQuery}, std::pair{"apt-get", kAptGet}})
    chmod(bin.write(name, text).c_str(), 0755);
  velo_test::RunOptions options;
  const char *path = std::getenv("PATH");
  options.set_env = {"PATH=" + bin.path() + ":" + (path ? path : "/usr/bin:/bin"),
                     "FAKE_LOG=" + bin.file("log"), "FAKE_UNKNOWN=" + unknown,
                     "FAKE_REMOVED=" + removed};
  SetupRun setup;
  setup.result = velo_test::run_program(
      "/bin/bash", {std::string(VELO_SOURCE_DIR) + "/scripts/setup.sh"}, options);
  setup.log = TempDir::read(bin.file("log"));
  return setup;
}

TEST(Setup, NothingMissingIsOneQuery) {
  SetupRun s = run_setup("", "");
  EXPECT_EQ(s.result.status, 0) << s.result.err;
  const std::string query = "dpkg-query -W -f=${Package} ${Status}\\n ";
  ASSERT_EQ(s.log.rfind(query + "build-essential cmake ", 0), 0u) << s.log;
  EXPECT_EQ(s.log.find('\n'), s.log.size() - 1) << "more than one call:\n" << s.log;
  size_t packages = 0;
  std::istringstream names(s.log.substr(query.size()));
  for (std::string name; names >> name;) ++packages;
  EXPECT_EQ(s.result.err, "setup: all " + std::to_string(packages) + " packages are installed\n");
}

TEST(Setup, InstallsWhatIsUnknownOrRemovedInItsOrder) {
  SetupRun s = run_setup("xclip cmake", "bison libnss-wrapper");
  EXPECT_EQ(s.result.status, 0) << s.result.err;
  EXPECT_EQ(s.result.err,
            "setup: updating the package lists\n"
            "setup: installing cmake\n"
            "setup: installing bison\n"
            "setup: installing xclip\n"
            "setup: installing libnss-wrapper\n");
  std::string calls = s.log.substr(s.log.find('\n') + 1);
  EXPECT_EQ(calls,
            "apt-get update -qq\n"
            "apt-get install -y -qq --no-install-recommends cmake\n"
            "apt-get install -y -qq --no-install-recommends bison\n"
            "apt-get install -y -qq --no-install-recommends xclip\n"
            "apt-get install -y -qq --no-install-recommends libnss-wrapper\n");
}

}  // namespace
