/*
 * Lays out a small project around copies of the real test scripts, runs one of them in a pinned
 * environment and gathers what it printed, how it ended and what it left behind. Fuzz targets have
 * to be added before the run that should see them. The pids directory links the parts: a file
 * written there sets off the signal of run(), and its name tells left_behind() which process to
 * look for. The free functions at the end read phase results out of the standard error of such a
 * run.
 */
#include "planted_tree.h"

#include <signal.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>

#include "support/proc_state.h"
#include "support/wait.h"

namespace velo_test {

namespace fs = std::filesystem;

namespace {

const char kFuzzDir[] = "fuzz targets";

// The command line of a process, its arguments joined by spaces; empty when
// it is gone.
std::string command_of(int pid) {
  std::string line = TempDir::read("/proc/" + std::to_string(pid) + "/cmdline");
  for (char &c : line)
    if (c == '\0') c = ' ';
  // Each argument in cmdline ends in a NUL, the last one too, so "sleep", "600" would read "sleep
  // 600 " without this, and the exact comparison in left_behind() would miss it.
  if (!line.empty()) line.pop_back();
  return line;
}

}  // namespace

PlantedTree::PlantedTree() {
  const fs::path source(VELO_SOURCE_DIR);
  const fs::path root(dir_.path());
  // The directories come first, as fs::copy_file creates no parents and throws when the target's
  // directory is absent.
  for (const char *dir : {".ci", "scripts", "cmake", "tests/support", "planted", "pids", "tmp",
                          kFuzzDir})
    fs::create_directories(root / dir);
  for (const char *file : {".ci/run", "scripts/run-tests.sh", "scripts/run-fuzz.sh", "scripts/phases.sh",
                           "scripts/fuzz-target.sh", "scripts/test-verdict.sh", "cmake/TestCommand.cmake",
                           "cmake/TestDiscovery.cmake",
                           "tests/support/skip_reasons.def"})
    fs::copy_file(source / file, root / file);
  const fs::path planted = source / "tests/scripts/planted";
  fs::copy_file(planted / "CMakeLists.txt", root / "CMakeLists.txt");
  fs::copy_file(planted / "setup.sh", root / "scripts/setup.sh");
  fs::copy_file(planted / "builds.sh", root / "scripts/builds.sh");
  fs::copy_file(planted / "slow.sh", root / "planted/slow.sh");
  fs::copy_file(planted / "fuzzer.sh", root / "planted/fuzzer.sh");
  // Starts out empty, so that declare_fuzz_target() can read it back and append from the first
  // target on.
  dir_.write("fuzz_targets.cmake", "");
}

std::string PlantedTree::add_fuzz_target(
    const std::string &name, const std::vector<std::pair<std::string, std::string>> &corpus) {
  const std::string dir = std::string(kFuzzDir) + "/" + name + ".corpus";
  fs::create_directory(dir_.file(dir));
  for (const auto &[file, content] : corpus) dir_.write(dir + "/" + file, content);
  // The path is quoted because kFuzzDir holds a space, which would split it into two CMake
  // arguments.
  declare_fuzz_target(name, " CORPUS \"" + dir_.file(dir) + "\"");
  return dir_.file(dir);
}

void PlantedTree::add_fuzz_target(const std::string &name) { declare_fuzz_target(name, ""); }

// A name can be declared once per tree: fs::copy_file throws when the program is already there.
void PlantedTree::declare_fuzz_target(const std::string &name, const std::string &more) {
  const std::string program = dir_.file(std::string(kFuzzDir) + "/" + name);
  fs::copy_file(dir_.file("planted/fuzzer.sh"), program);
  chmod(program.c_str(), 0755);
  // The file is written anew with its old text first, so earlier targets stay declared, in their
  // order.
  dir_.write("fuzz_targets.cmake", TempDir::read(dir_.file("fuzz_targets.cmake")) +
                                       "velo_fuzz_register(" + name + " \"" + program + "\"" +
                                       more + ")\n");
}

PlantedTree::Run PlantedTree::run(const std::string &command, const std::vector<std::string> &args,
                                  const std::vector<std::string> &env, Signal signal) const {
  RunOptions options;
  // What the surrounding test run or shell has set, such as a skip log or a plant, would otherwise
  // change the inner command. A test that wants one of these passes it in env.
  options.unset_env = {"CI", "VELO_TEST_BUILD", "VELO_FUZZ_BUDGET", "VELO_TEST_SKIP_LOG",
                       "LD_PRELOAD"};
  for (const char *planted : {"PLANTED_FAIL", "PLANTED_SKIP", "PLANTED_FAIL_SKIP",
                              "PLANTED_EXIT_FAIL", "PLANTED_SLOW", "PLANTED_BREAK", "PLANTED_PAIR",
                              "PLANTED_EXIT", "PLANTED_SANITIZER", "PLANTED_BUSY",
                              "VELO_TEST_SEED", "VELO_OUTER_TMPDIR", "VELO_ADOPTED"})
    options.unset_env.push_back(planted);
  options.set_env = {"PLANTED_PIDS=" + dir_.file("pids"), "PLANTED_PROGRAM=" PLANTED_TESTS,
                     "TMPDIR=" + dir_.file("tmp")};
  for (const char *pinned : {"VELO_JOBS=2", "VELO_FUZZ_SECONDS=1"}) {
    // The name keeps its "=", so "VELO_JOBS=4" in env replaces the pinned value while a longer
    // name such as "VELO_JOBS_X=4" does not.
    const std::string name = std::string(pinned, std::strchr(pinned, '=') + 1);
    bool changed = false;
    for (const std::string &e : env) changed = changed || e.rfind(name, 0) == 0;
    if (!changed) options.set_env.push_back(pinned);
  }
  options.set_env.insert(options.set_env.end(), env.begin(), env.end());
  options.timeout_ms = 180000;
  const std::string fired = dir_.file("fork-signalled");
  int started = -1;
  long sent_at = -1;
  // There are two ways to signal. With at_fork the preloaded library sends it from inside the
  // script, so options.signal stays unset and stopped_in_ms stays -1; otherwise run_program()
  // sends it once the watch reports a pid file.
  if (signal.at_fork > 0) {
    options.set_env.push_back("LD_PRELOAD=" PLANTED_FORK_SIGNAL);
    options.set_env.push_back("PLANTED_FORK_SIGNAL=" + std::to_string(signal.at_fork) + " " +
                              std::to_string(signal.number) + (signal.group ? " group" : " script"));
    options.set_env.push_back("PLANTED_FORK_FIRED=" + fired);
  } else if (signal.number != 0) {
    // A slow run has started once its pid is written.
    started = inotify_init1(IN_CLOEXEC);
    // The watch has to be in place before the script starts, or a pid written early would go
    // unnoticed. Waiting for the close, not the creation, means the pid is already in the file.
    inotify_add_watch(started, dir_.file("pids").c_str(), IN_CLOSE_WRITE);
    options.signal = signal.number;
    options.signal_group = signal.group;
    options.signal_armed_by = started;
    options.after_signal = [&sent_at] { sent_at = monotonic_ms(); };
  }
  std::vector<std::string> argv = {dir_.file(command)};
  argv.insert(argv.end(), args.begin(), args.end());
  Run result;
  static_cast<RunResult &>(result) = run_program("/bin/bash", argv, options);
  if (sent_at >= 0) result.stopped_in_ms = monotonic_ms() - sent_at;
  if (started >= 0) close(started);
  result.fork_signalled = fs::exists(fired);
  if (result.pid > 0) result.left = left_behind(result.pid);
  return result;
}

// Allows up to 5 seconds for everything to end by itself, then lists what is still there and kills
// it, so that a stray `sleep 600` does not outlive the test.
std::vector<std::string> PlantedTree::left_behind(pid_t session) const {
  // Still a planted slow run's `sleep 600` or busy process, not a process
  // that took its pid.
  auto planted = [this] {
    std::vector<int> pids;
    for (const auto &entry : fs::directory_iterator(dir_.file("pids"))) {
      // Files in pids must be named by a number, as std::stoi throws on anything else.
      const int pid = std::stoi(entry.path().filename());
      const std::string command = command_of(pid);
      if (command == "sleep 600" || command.find("/slow.sh --busy ") != std::string::npos)
        pids.push_back(pid);
    }
    return pids;
  };
  auto left = [&] {
    // Neither source is enough alone: a slow child in a session of its own is missing from the
    // session's members, and a process that wrote no pid file is missing from planted(). One found
    // in both is listed once.
    std::vector<int> pids = SessionMembers(session);
    for (int pid : planted())
      if (std::find(pids.begin(), pids.end(), pid) == pids.end()) pids.push_back(pid);
    return pids;
  };
  std::vector<int> pids;
  // Each look overwrites pids, so after a timeout it holds the processes seen last.
  Wait("the planted processes to end", 5000).every(100).quiet().until([&] {
    pids = left();
    return pids.empty();
  });
  std::vector<std::string> strays;
  for (int pid : pids) {
    // The command is read before the kill, while /proc still has it.
    strays.push_back(std::to_string(pid) + " " + command_of(pid));
    kill(pid, SIGKILL);
  }
  // Looks at the top level alone, so a folder left behind counts as one entry whatever it holds.
  for (const auto &entry : fs::directory_iterator(dir_.file("tmp")))
    strays.push_back("file " + entry.path().filename().string());
  return strays;
}

std::string summary_line(const std::string &err, const std::string &phase) {
  // Starting at the summary's heading keeps an indented line printed earlier by a phase from being
  // taken for its result.
  size_t at = err.find("\n== phases (jobs: ");
  while (at != std::string::npos) {
    at = err.find("\n   " + phase + " ", at + 1);
    if (at == std::string::npos) return "";
    // Here at is the newline before the line, and the 4 skips it and the three blanks of the
    // indent: "\n   setup  3s\n" gives "setup  3s".
    const std::string line = err.substr(at + 4, err.find('\n', at + 1) - at - 4);
    // Not a longer name that starts with this one: its time, or "not run".
    const size_t rest = line.find_first_not_of(' ', phase.size());
    if (rest != std::string::npos &&
        (std::isdigit(static_cast<unsigned char>(line[rest])) || line.compare(rest, 7, "not run") == 0))
      return line;
  }
  return "";
}

// Gives one entry per phase in the order asked, so that a test can compare the whole list at once.
std::vector<std::string> phase_outcomes(const std::string &err,
                                        const std::vector<std::string> &phases) {
  std::vector<std::string> outcomes;
  for (const std::string &phase : phases) {
    const std::string line = summary_line(err, phase);
    // The interruption is looked for before a failure, so it wins on a line that has both. Its
    // text is kept from the word on, without the two blanks: "INTERRUPTED (SIGINT)".
    const size_t interrupted = line.find("  INTERRUPTED (");
    if (line.empty())
      outcomes.push_back("missing");
    else if (interrupted != std::string::npos)
      outcomes.push_back(line.substr(interrupted + 2));
    else if (line.find("  FAILED") != std::string::npos)
      outcomes.push_back("FAILED");
    else if (line.find(" not run") == std::string::npos)
      outcomes.push_back("ran");
    else if (err.find("\n== " + phase + "\n") != std::string::npos)
      outcomes.push_back("not run, but started");
    else
      outcomes.push_back("not run");
  }
  return outcomes;
}

std::string last_line(const std::string &output) {
  // The search starts before the final newline, so that it finds the one ending the line before:
  // "a\nb\n" has size 4, the search from 2 stops at 1, and "b\n" is returned. With no earlier
  // newline, npos + 1 wraps to 0 and the whole output comes back.
  return output.substr(output.rfind('\n', output.size() - 2) + 1);
}

}  // namespace velo_test
