// The main of every test program (velo_gtest), so that its tests pass whole in one
// process and in any order:
// - a test that leaves the environment other than it found it fails, and
//   the environment is put back (velo_test::ScopedEnv sets a variable for
//   one scope);
// - death tests run in a fresh copy of the program ("threadsafe" style), not
//   in a fork that inherits what earlier tests left in module state;
// - a parameterised test is named by its generator, and its parameter
//   prints short and readable (logs and test lists show it), never as an
//   address or raw bytes.
// A run in which every test it ran skipped exits with 77, which ctest takes
// for a skip (cmake/TestCommand.cmake): the verdict is the exit status,
// never the output.
// A whole run (VELO_WHOLE_SHARD=<i>/<n>, as the <program>.whole tests set
// it) runs the i-th of n shards drawn from the seed VELO_TEST_SEED: the
// program's tests dealt out at random among the shards, each shard shuffled
// by the same seed, so that every run meets new neighbours and the same
// seed replays a run. It passes the split on to no child.
// Under a runner that names TEST_PREMATURE_EXIT_FILE (scripts/
// test-verdict.sh), that file, which gtest makes as the tests start and
// removes once they have run to their end, says where the run is and which
// tests failed so far, and VELO_TEST_STATUS_FILE receives the status the
// tests gave: a program that ends any other way is seen to.
// It also appends a line for each skipped test (program, test and reason,
// tab-separated) to the file VELO_TEST_SKIP_LOG names, where the test
// command counts the skips of each pass, those inside a whole-program run
// included.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <regex>
#include <string>
#include <vector>

extern char **environ;

namespace {

std::map<std::string, std::string> Snapshot() {
  std::map<std::string, std::string> vars;
  for (char **p = environ; p != nullptr && *p != nullptr; ++p) {
    std::string entry = *p;
    size_t eq = entry.find('=');
    if (eq != std::string::npos) vars[entry.substr(0, eq)] = entry.substr(eq + 1);
  }
  return vars;
}

class Isolation : public testing::EmptyTestEventListener {
  void OnTestStart(const testing::TestInfo &) override { before_ = Snapshot(); }
  void OnTestEnd(const testing::TestInfo &info) override {
    std::map<std::string, std::string> after = Snapshot();
    if (after == before_) return;
    for (const auto &var : after) {
      auto old = before_.find(var.first);
      if (old == before_.end() || old->second != var.second) {
        ADD_FAILURE() << info.test_suite_name() << "." << info.name() << " left " << var.first
                      << " set";
        if (old == before_.end())
          unsetenv(var.first.c_str());
        else
          setenv(var.first.c_str(), old->second.c_str(), 1);
      }
    }
    for (const auto &var : before_) {
      if (after.count(var.first) == 0) {
        ADD_FAILURE() << info.test_suite_name() << "." << info.name() << " left " << var.first
                      << " unset";
        setenv(var.first.c_str(), var.second.c_str(), 1);
      }
    }
  }
  std::map<std::string, std::string> before_;
};

// How long a parameter may print.
constexpr size_t kParamWidth = 40;

// What is wrong with how a test shows its parameter; empty when nothing.
std::string ParamFault(const testing::TestInfo &info) {
  std::string name = info.name();
  for (const char *param : {info.value_param(), info.type_param()}) {
    if (param == nullptr) continue;
    std::string text = param;
    if (text.size() > kParamWidth) return "its parameter prints in " + std::to_string(text.size()) + " characters";
    static const std::regex address("0x[0-9a-fA-F]{6,}");
    if (std::regex_search(text, address) || text.find("-byte object <") != std::string::npos)
      return "its parameter prints as an address or bytes: " + text;
  }
  if (info.value_param() != nullptr &&
      name.find_first_not_of("0123456789", name.rfind('/') + 1) == std::string::npos)
    return "it has no name generator";
  return "";
}

class ParamNames : public testing::Environment {
  void SetUp() override {
    const testing::UnitTest &unit = *testing::UnitTest::GetInstance();
    for (int i = 0; i < unit.total_test_suite_count(); ++i) {
      const testing::TestSuite &suite = *unit.GetTestSuite(i);
      for (int j = 0; j < suite.total_test_count(); ++j) {
        const testing::TestInfo &info = *suite.GetTestInfo(j);
        std::string fault = ParamFault(info);
        if (!fault.empty()) ADD_FAILURE() << suite.name() << "." << info.name() << ": " << fault;
      }
    }
  }
};

// A whole run split in shards (VELO_WHOLE_SHARD, or gtest's
// GTEST_TOTAL_SHARDS and GTEST_SHARD_INDEX) has chosen its tests by the
// time the environments are set up: a test that runs this program again for
// one test of its own must not pass the split on, or that test would be
// left out of every shard but one; nor the run's records, which are this
// process's.
class ShardsChosen : public testing::Environment {
  void SetUp() override {
    for (const char *var : {"GTEST_TOTAL_SHARDS", "GTEST_SHARD_INDEX", "VELO_WHOLE_SHARD",
                            "TEST_PREMATURE_EXIT_FILE", "VELO_TEST_STATUS_FILE"})
      unsetenv(var);
  }
};

// splitmix64: the same draws from a seed with every compiler and library.
uint64_t Draw(uint64_t *state) {
  uint64_t z = (*state += 0x9e3779b97f4a7c15u);
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9u;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebu;
  return z ^ (z >> 31);
}

// The seed of whole runs: VELO_TEST_SEED (the test command draws and prints
// one for each of its runs), else 1, so that the shards of one ctest run
// agree.
uint64_t WholeSeed() {
  const char *text = std::getenv("VELO_TEST_SEED");
  char *end = nullptr;
  uint64_t seed = text && *text ? std::strtoull(text, &end, 10) : 1;
  if (end && *end != '\0') {
    std::fprintf(stderr, "VELO_TEST_SEED=%s is no number\n", text);
    std::exit(2);
  }
  return seed;
}

// A whole run's shard (VELO_WHOLE_SHARD=<i>/<n>): the tests dealt out among
// n shards in an order drawn from the seed and the program's name, the i-th
// shard's kept (by gtest's filter), shuffled by the same seed.
void ChooseWholeShard(const char *argv0) {
  const char *shard = std::getenv("VELO_WHOLE_SHARD");
  if (shard == nullptr) return;
  unsigned index = 0, count = 0;
  char rest = 0;
  if (std::sscanf(shard, "%u/%u%c", &index, &count, &rest) != 2 || index < 1 || index > count) {
    std::fprintf(stderr, "VELO_WHOLE_SHARD=%s is no <i>/<n>\n", shard);
    std::exit(2);
  }
  std::string program = argv0 ? argv0 : "";
  program.erase(0, program.rfind('/') + 1);
  const uint64_t seed = WholeSeed();
  if (GTEST_FLAG_GET(random_seed) == 0)
    GTEST_FLAG_SET(random_seed, static_cast<int32_t>(seed % 99999 + 1));
  if (GTEST_FLAG_GET(filter) != "*") {
    std::printf("whole run of %s: the filter chooses its tests, not shard %s\n", program.c_str(),
                shard);
    return;
  }
  std::vector<std::string> names;
  const testing::UnitTest &unit = *testing::UnitTest::GetInstance();
  for (int i = 0; i < unit.total_test_suite_count(); ++i) {
    const testing::TestSuite &suite = *unit.GetTestSuite(i);
    for (int j = 0; j < suite.total_test_count(); ++j)
      names.push_back(std::string(suite.name()) + "." + suite.GetTestInfo(j)->name());
  }
  std::sort(names.begin(), names.end());
  uint64_t state = seed;
  for (char c : program) state = (state ^ static_cast<unsigned char>(c)) * 0x100000001b3u;
  for (size_t i = names.size(); i > 1; --i) std::swap(names[i - 1], names[Draw(&state) % i]);
  std::string filter;
  size_t chosen = 0;
  for (size_t i = index - 1; i < names.size(); i += count, ++chosen)
    filter += (filter.empty() ? "" : ":") + names[i];
  // A shard that draws no test runs none.
  GTEST_FLAG_SET(filter, filter.empty() ? "-*" : filter);
  std::printf("whole run of %s, shard %u of %u drawn from VELO_TEST_SEED=%" PRIu64
              ": %zu of %zu tests\n",
              program.c_str(), index, count, seed, chosen, names.size());
}

// Where a run under a runner that watches it is (TEST_PREMATURE_EXIT_FILE,
// which gtest made): the test running, or the last that ended, and the
// tests that failed so far, written afresh as each test starts and ends.
class RunRecord : public testing::EmptyTestEventListener {
 public:
  // Named once, before any test can change the environment.
  RunRecord() {
    if (const char *path = std::getenv("TEST_PREMATURE_EXIT_FILE")) path_ = path;
  }

 private:
  // The file holds gtest's "0" until the first write: a program that ends
  // in an environment's set-up or tear-down is named there too.
  void OnTestProgramStart(const testing::UnitTest &) override { Write("before its first test"); }
  void OnEnvironmentsSetUpStart(const testing::UnitTest &) override {
    Outside("the set-up of the test environments");
  }
  void OnEnvironmentsTearDownStart(const testing::UnitTest &) override {
    Outside("the tear-down of the test environments");
  }
  void OnTestSuiteStart(const testing::TestSuite &suite) override {
    outside_ = "the set-up or tear-down of " + std::string(suite.name());
    Write("in the set-up of " + std::string(suite.name()));
  }
  void OnTestStart(const testing::TestInfo &info) override {
    running_ = Name(info);
    Write("in " + running_);
  }
  // (gtest holds its lock here: no asking it which test runs.)
  void OnTestPartResult(const testing::TestPartResult &result) override {
    if (!result.failed()) return;
    const std::string name = running_.empty() ? outside_ : running_;
    if (std::find(failed_.begin(), failed_.end(), name) == failed_.end()) failed_.push_back(name);
    Write(where_);
  }
  void OnTestEnd(const testing::TestInfo &info) override {
    running_.clear();
    Write("after " + Name(info));
  }
  void OnTestSuiteEnd(const testing::TestSuite &suite) override {
    Write("after the tear-down of " + std::string(suite.name()));
  }

  void Outside(const std::string &stage) {
    outside_ = stage;
    Write("in " + stage);
  }
  static std::string Name(const testing::TestInfo &info) {
    return std::string(info.test_suite_name()) + "." + info.name();
  }
  void Write(const std::string &where) {
    where_ = where;
    if (path_.empty()) return;
    std::string text = where + "\n";
    for (const std::string &name : failed_) text += "failed: " + name + "\n";
    // The file gtest made, never one of this program's own: a death test's
    // child does not make it.
    int fd = open(path_.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    if (fd < 0) return;
    if (write(fd, text.data(), text.size()) < 0) path_.clear();
    close(fd);
  }
  std::string path_, where_, running_;
  std::string outside_ = "the test program";  // what runs when no test does
  std::vector<std::string> failed_;
};

// The status the tests gave, for VELO_TEST_STATUS_FILE: the runner holds
// the program's exit status against it.
void RecordStatus(const char *path, int status) {
  if (path == nullptr) return;
  FILE *file = std::fopen(path, "w");
  if (file == nullptr) return;
  std::fprintf(file, "%d\n", status);
  std::fclose(file);
}

class SkipLog : public testing::EmptyTestEventListener {
 public:
  // The log is named once, before any test can change the environment.
  explicit SkipLog(const char *argv0) {
    program_ = argv0 ? argv0 : "";
    program_.erase(0, program_.rfind('/') + 1);
    const char *path = std::getenv("VELO_TEST_SKIP_LOG");
    if (path != nullptr) path_ = path;
  }

 private:
  void OnTestEnd(const testing::TestInfo &info) override {
    const testing::TestResult &result = *info.result();
    if (!result.Skipped() || path_.empty()) return;
    std::string why;
    for (int i = 0; i < result.total_part_count() && why.empty(); ++i)
      if (result.GetTestPartResult(i).skipped()) why = result.GetTestPartResult(i).message();
    for (char &c : why)
      if (c == '\n' || c == '\t') c = ' ';
    std::string line =
        program_ + "\t" + info.test_suite_name() + "." + info.name() + "\t" + why + "\n";
    // One write on an O_APPEND descriptor: lines from tests running in
    // parallel do not mix.
    int fd = open(path_.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0 || write(fd, line.data(), line.size()) != static_cast<ssize_t>(line.size()))
      ADD_FAILURE() << "cannot log the skip in " << path_;
    if (fd >= 0) close(fd);
  }
  std::string program_, path_;
};

}  // namespace

int main(int argc, char **argv) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");  // before the command line, which may change it
  testing::InitGoogleTest(&argc, argv);
  ChooseWholeShard(argv[0]);
  std::string status_file;
  if (const char *path = std::getenv("VELO_TEST_STATUS_FILE")) status_file = path;
  testing::UnitTest::GetInstance()->listeners().Append(new RunRecord);
  testing::UnitTest::GetInstance()->listeners().Append(new Isolation);
  testing::AddGlobalTestEnvironment(new ShardsChosen);
  testing::AddGlobalTestEnvironment(new ParamNames);
  testing::UnitTest::GetInstance()->listeners().Append(new SkipLog(argv[0]));
  int status = RUN_ALL_TESTS();
  const testing::UnitTest &unit = *testing::UnitTest::GetInstance();
  if (status == 0 && unit.skipped_test_count() > 0 && unit.successful_test_count() == 0) status = 77;
  RecordStatus(status_file.empty() ? nullptr : status_file.c_str(), status);
  return status;
}
