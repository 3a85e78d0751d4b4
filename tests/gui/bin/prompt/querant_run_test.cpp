// The runner that keeps querant beside a test: a test that stops early
// while querant still waits does not wait out querant's bound with it.
#include "querant_run.h"

#include <gtest/gtest.h>

#include "support/tempdir.h"
#include "support/wait.h"

namespace {

TEST(QuerantBeside, EndsAQuerantStillWaitingWhenLeftEarly) {
  velo_test::TempDir dir;
  const std::string request = dir.file("req.msg");
  velo_test::RunOptions options;
  // Waiting for a remote reply that never comes, far past the test's bound.
  options.set_env = {"KS_WEB_GUI=1", "IREQ_REQUEST_FILENAME=" + request,
                     "IREQ_REQUEST_TIMEOUT=3600"};
  const long left_at = [&] {
    querant_test::Beside querant({"proceed", "-prompt", "Anyone?"}, options);
    velo_test::Wait("querant's request").until([&] {
      bool exists = false;
      velo_test::TempDir::read(request, &exists);
      return exists || querant.ended();
    });
    EXPECT_FALSE(querant.ended()) << querant.result().err;
    return velo_test::monotonic_ms();
  }();
  // Killed at once, not at the bound of a minute that ends a hang.
  EXPECT_LT(velo_test::monotonic_ms() - left_at, velo_test::kHangMs / 2);
}

}  // namespace
