// sim_test::Fixture: the base of every test that runs against the stand-ins.
// Set-up resets both stand-in libraries and notes what they hold live;
// tear-down expects the same counts back and no misuse flagged, so a test
// that leaks a block, a handle or a value, or frees one twice, fails.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "sim_test.h"

namespace sim_test {

class Fixture : public ::testing::Test {
 protected:
  void SetUp() override {
    reset();
    live_at_start_ = live_counts();
  }
  void TearDown() override {
    EXPECT_EQ(live_counts(), live_at_start_) << "the test left stand-in objects live";
    for (const auto& m : misuses()) ADD_FAILURE() << "stand-in misuse: " << m;
    reset();
  }

 private:
  std::map<std::string, long> live_at_start_;
};

// The base of a library's tests whose library keeps process-wide state of
// its own: reset_module puts it back before the counts are taken and again
// before they are compared, so what the state holds is never counted live.
template <void (*Reset)()>
class ModuleFixture : public Fixture {
 protected:
  void SetUp() override {
    reset_module();
    Fixture::SetUp();
  }
  void TearDown() override {
    reset_module();
    Fixture::TearDown();
  }
  static void reset_module() { Reset(); }
};

}  // namespace sim_test
