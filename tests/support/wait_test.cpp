// Guards the one wait of the tests: a wait that times out fails its test
// with what it waited for (a quiet one leaves the verdict to its caller),
// and a wait woken by its descriptor does not sleep out its pause.
#include "support/wait.h"

#include <gtest/gtest-spi.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <functional>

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

// A descriptor that can no longer wake the wait (its writer gone, or
// closed itself) leaves the pause as set: the looks stay a few, not a spin.
TEST(Wait, ADescriptorAtItsEndDoesNotSpinTheWait) {
  const struct {
    const char *name;
    std::function<int(int fds[2])> fd;  // what is waked on
  } rows[] = {
      {"at its end",
       [](int fds[2]) {
         close(fds[1]);
         fds[1] = -1;
         return fds[0];
       }},
      // A number high above any open one, which nothing takes meanwhile.
      {"closed",
       [](int fds[2]) {
         const int fd = fcntl(fds[0], F_DUPFD_CLOEXEC, 900);
         close(fd);
         return fd;
       }},
  };
  for (const auto &r : rows) {
    SCOPED_TRACE(r.name);
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    const int fd = r.fd(fds);
    ASSERT_GE(fd, 0);
    int looks = 0;
    EXPECT_FALSE(
        velo_test::Wait("nothing", 300).every(100).waking_on(fd).quiet().until([&] {
          ++looks;
          return false;
        }));
    EXPECT_LE(looks, 5);
    for (int end : fds)
      if (end >= 0) close(end);
  }
}

// A pause computed below zero is no pause: poll would take it as none.
TEST(Wait, ANegativePauseIsNone) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  EXPECT_FALSE(velo_test::Wait("nothing", 50).every(-1).waking_on(fds[0]).quiet().until([] {
    return false;
  }));
  int least = 0;
  EXPECT_FALSE(velo_test::Wait("nothing", 50)
                   .every(-1)
                   .pausing([&](int ms) { least = std::min(least, ms); })
                   .quiet()
                   .until([] { return false; }));
  EXPECT_EQ(least, 0);
  close(fds[0]);
  close(fds[1]);
}

}  // namespace
