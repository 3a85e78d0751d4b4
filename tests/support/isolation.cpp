// The main of every test program (velo_gtest), so that its tests pass whole in one
// process and in any order:
// - a test that leaves the environment other than it found it fails, and
//   the environment is put back (velo_test::ScopedEnv sets a variable for
//   one scope);
// - death tests run in a fresh copy of the program ("threadsafe" style), not
//   in a fork that inherits what earlier tests left in module state.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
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

}  // namespace

int main(int argc, char **argv) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");  // before the command line, which may change it
  testing::InitGoogleTest(&argc, argv);
  testing::UnitTest::GetInstance()->listeners().Append(new Isolation);
  return RUN_ALL_TESTS();
}
