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
// A whole run split in shards passes the split on to no child.
// It also appends a line for each skipped test (program, test and reason,
// tab-separated) to the file VELO_TEST_SKIP_LOG names, where the test
// command counts the skips of each pass, those inside a whole-program run
// included.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <map>
#include <regex>
#include <string>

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

// A whole run split in shards (GTEST_TOTAL_SHARDS, GTEST_SHARD_INDEX) has
// chosen its tests by the time the environments are set up: a test that
// runs this program again for one test of its own must not pass the split
// on, or that test would be left out of every shard but one.
class ShardsChosen : public testing::Environment {
  void SetUp() override {
    unsetenv("GTEST_TOTAL_SHARDS");
    unsetenv("GTEST_SHARD_INDEX");
  }
};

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
  testing::UnitTest::GetInstance()->listeners().Append(new Isolation);
  testing::AddGlobalTestEnvironment(new ShardsChosen);
  testing::AddGlobalTestEnvironment(new ParamNames);
  testing::UnitTest::GetInstance()->listeners().Append(new SkipLog(argv[0]));
  const int status = RUN_ALL_TESTS();
  const testing::UnitTest &unit = *testing::UnitTest::GetInstance();
  if (status == 0 && unit.skipped_test_count() > 0 && unit.successful_test_count() == 0) return 77;
  return status;
}
