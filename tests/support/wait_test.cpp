// Guards the one wait of the tests: a wait that times out fails its test
// with what it waited for (a quiet one leaves the verdict to its caller),
// and a wait woken by its descriptor does not sleep out its pause.
#include "support/wait.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

TEST(Wait, ATimeoutFailsNamingWhatWasAwaited) {
  EXPECT_NONFATAL_FAILURE(
      EXPECT_FALSE(velo_test::Wait("the kettle", 0).until([] { return false; })),
      "waited 0 ms in vain for the kettle");
}

TEST(Wait, AQuietTimeoutOnlyAnswersFalse) {
  EXPECT_FALSE(velo_test::Wait("the kettle", 0).quiet().until([] { return false; }));
}

TEST(Wait, LooksAgainAfterEachPauseUntilDone) {
  int looks = 0;
  EXPECT_TRUE(velo_test::Wait("the third look").every(1).until([&] { return ++looks == 3; }));
  EXPECT_EQ(looks, 3);
}

// The pause is as long as the bound: only the descriptor can end it in time.
TEST(Wait, AReadableDescriptorEndsThePause) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  ASSERT_EQ(write(fds[1], "x", 1), 1);
  int looks = 0;
  EXPECT_TRUE(velo_test::Wait("the second look")
                  .every(velo_test::kHangMs)
                  .waking_on(fds[0])
                  .until([&] { return ++looks == 2; }));
  close(fds[0]);
  close(fds[1]);
}

TEST(Wait, APauseOfTheCallersOwnIsGivenNoMoreThanTheTimeLeft) {
  int given = 0, looks = 0;
  EXPECT_TRUE(velo_test::Wait("the second look", 1000)
                  .every(velo_test::kHangMs)
                  .pausing([&](int ms) { given = ms; })
                  .until([&] { return ++looks == 2; }));
  EXPECT_GT(given, 0);
  EXPECT_LE(given, 1000);
}

}  // namespace
