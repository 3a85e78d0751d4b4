#include "planted_tree.h"

#include <signal.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <thread>

namespace velo_test {

namespace fs = std::filesystem;

namespace {

// PLANTED_BREAK names the step that fails: setup, or a build's directory.
const char kSetup[] = R"sh(echo 'setup: nothing to install' >&2
[ "${PLANTED_BREAK:-}" != setup ]
)sh";

const char kBuilds[] = R"sh(planted_break() {
  [ "${PLANTED_BREAK:-}" != "$1" ] || { echo "planted: $1 does not configure" >&2; return 1; }
}
velo_configure_sanitizer() {
  planted_break "$1" && cmake -S . -B "$1" -G Ninja >/dev/null && cp fuzz_targets.txt "$1/"
}
velo_configure_release() { planted_break "$1" && cmake -S . -B "$1" -G Ninja >/dev/null; }
)sh";

// The tests of planted_tests as velo_gtest declares a program's, one that
// ctest skips by its exit status, which logs no reason, a disabled one, as
// ctest lists a gtest DISABLED_ test (not a skip), and one that PLANTED_SLOW
// makes a slow run.
const char kProject[] = R"(cmake_minimum_required(VERSION 3.16)
project(planted NONE)
enable_testing()
add_custom_target(velo_fuzz)
foreach(test Passes Fails Skips)
  add_test(NAME Planted.${test} COMMAND "@PROGRAM@" --gtest_filter=Planted.${test})
  set_tests_properties(Planted.${test} PROPERTIES SKIP_REGULAR_EXPRESSION "\\[  SKIPPED \\]")
endforeach()
add_test(NAME planted_tests.whole COMMAND "@PROGRAM@" --gtest_shuffle)
set_tests_properties(planted_tests.whole PROPERTIES LABELS whole)
add_test(NAME plain_skip COMMAND sh -c "test -z \"$PLANTED_SKIP\" || exit 77")
set_tests_properties(plain_skip PROPERTIES SKIP_RETURN_CODE 77)
add_test(NAME Planted.Body COMMAND "@PROGRAM@" --gtest_filter=Planted.DISABLED_Body)
set_tests_properties(Planted.Body PROPERTIES DISABLED TRUE)
add_test(NAME slow COMMAND sh -c "test -z \"$PLANTED_SLOW\" || { echo $$ >\"$PLANTED_PIDS/$$\"; exec sleep 600; }")
)";

const char kFuzzer[] = R"sh(#!/bin/sh
# Plays the libFuzzer target its file name says (planted_tree.h).
prefix= seconds=1 corpus=
for a in "$@"; do
  case $a in
    -artifact_prefix=*) prefix=${a#*=} ;;
    -max_total_time=*) seconds=${a#*=} ;;
    -*) ;;
    *) corpus=$a ;;
  esac
done
name=${0##*/}
[ "$name" = silent ] && exit 3
if [ "$name" = slow ]; then
  echo $$ >"$PLANTED_PIDS/$$"
  exec sleep 600
fi
echo "INFO: Seed: 1"
if [ "$name" = crash_early ]; then
  for f in "$corpus"/*; do
    if grep -q CRASH "$f"; then
      echo "==1==ERROR: AddressSanitizer: SEGV on unknown address 0x000000000000"
      cp "$f" "${prefix}crash-early"
      kill -SEGV $$
    fi
  done
fi
echo "#2	INITED cov: 12 ft: 12 corp: 2/9b exec/s: 0 rss: 30Mb"
found() {
  echo "#512	NEW    cov: 14 ft: 15 corp: 3/12b lim: 4 exec/s: 0 rss: 31Mb"
  printf '%s' "$1" >"$prefix$1"
  echo "$2"
  echo "SUMMARY: libFuzzer: $3"
}
case $name in
  crash_late) found crash-late "==1== ERROR: libFuzzer: deadly signal" "deadly signal"; exit 1 ;;
  timeout) found timeout-late "ALARM: working on the last Unit for 10 seconds" timeout; exit 70 ;;
  oom)
    found oom-late "==1== ERROR: libFuzzer: out-of-memory (used: 2100Mb; exceeds: 2048Mb)" \
      out-of-memory
    echo "stat::number_of_executed_units: 512"
    exit 71 ;;
esac
sleep "$seconds"
echo "Done 1000 runs in $seconds second(s)"
echo "stat::number_of_executed_units: 1000"
)sh";

}  // namespace

PlantedTree::PlantedTree() {
  const fs::path source(VELO_SOURCE_DIR);
  fs::create_directories(dir_.file("scripts"));
  fs::create_directories(dir_.file("tests/support"));
  fs::create_directories(dir_.file("fuzz"));
  fs::create_directories(dir_.file("pids"));
  for (const char *script : {"run-tests.sh", "run-fuzz.sh"})
    fs::copy_file(source / "scripts" / script, fs::path(dir_.file("scripts")) / script);
  fs::copy_file(source / "tests/support/skip_reasons.def",
                dir_.file("tests/support/skip_reasons.def"));
  dir_.write("scripts/setup.sh", kSetup);
  dir_.write("scripts/builds.sh", kBuilds);
  std::string project = kProject;
  for (size_t at; (at = project.find("@PROGRAM@")) != std::string::npos;)
    project.replace(at, 9, PLANTED_TESTS);
  dir_.write("CMakeLists.txt", project);
  dir_.write("fuzz_targets.txt", "");
}

std::string PlantedTree::add_fuzz_target(
    const std::string &name, const std::vector<std::pair<std::string, std::string>> &corpus) {
  const std::string program = dir_.write("fuzz/" + name, kFuzzer);
  chmod(program.c_str(), 0755);
  const std::string dir = dir_.file("fuzz/" + name + ".corpus");
  fs::create_directory(dir);
  for (const auto &[file, content] : corpus)
    dir_.write("fuzz/" + name + ".corpus/" + file, content);
  std::string list = TempDir::read(dir_.file("fuzz_targets.txt"));
  dir_.write("fuzz_targets.txt", list + program + "\t" + dir + "\n");
  return dir;
}

RunResult PlantedTree::run(const std::string &script, const std::vector<std::string> &args,
                           const std::vector<std::string> &env, Signal signal) const {
  RunOptions options;
  options.unset_env = {"CI", "VELO_TEST_BUILD", "VELO_FUZZ_BUDGET", "VELO_TEST_SKIP_LOG",
                       "PLANTED_FAIL", "PLANTED_SKIP", "PLANTED_SLOW", "PLANTED_BREAK"};
  options.set_env.push_back("PLANTED_PIDS=" + dir_.file("pids"));
  for (const char *pinned : {"VELO_JOBS=2", "VELO_FUZZ_SECONDS=1"}) {
    const std::string name = std::string(pinned, std::strchr(pinned, '=') + 1);
    bool changed = false;
    for (const std::string &e : env) changed = changed || e.rfind(name, 0) == 0;
    if (!changed) options.set_env.push_back(pinned);
  }
  options.set_env.insert(options.set_env.end(), env.begin(), env.end());
  options.timeout_ms = 180000;
  // A slow run has started once its pid is written.
  int started = -1;
  if (signal.number != 0) {
    started = inotify_init1(IN_CLOEXEC);
    inotify_add_watch(started, dir_.file("pids").c_str(), IN_CLOSE_WRITE);
    options.signal = signal.number;
    options.signal_group = signal.group;
    options.signal_armed_by = started;
  }
  std::vector<std::string> argv = {dir_.file("scripts/" + script)};
  argv.insert(argv.end(), args.begin(), args.end());
  RunResult result = run_program("/bin/bash", argv, options);
  if (started >= 0) close(started);
  return result;
}

std::vector<int> PlantedTree::stray_runs() const {
  std::vector<int> pids;
  for (const auto &entry : fs::directory_iterator(dir_.file("pids")))
    pids.push_back(std::stoi(entry.path().filename()));
  // Still the planted run's `sleep 600`, not a process that took its pid.
  auto running = [](int pid) {
    return TempDir::read("/proc/" + std::to_string(pid) + "/cmdline") ==
           std::string("sleep\0" "600\0", 10);
  };
  std::vector<int> strays;
  for (int pid : pids) {
    for (int i = 0; i < 50 && running(pid); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    if (!running(pid)) continue;
    strays.push_back(pid);
    kill(pid, SIGKILL);
  }
  return strays;
}

}  // namespace velo_test
