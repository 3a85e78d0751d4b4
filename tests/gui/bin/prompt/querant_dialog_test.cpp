// The askers of Servers::Run, each with a display of its own, end together
// in every round: closing their displays at once must leave Xlib's shared
// records whole (the generic-event extension's was freed twice).
#include <gtest/gtest.h>
// After gtest, whose names X's None would otherwise take.
#include <X11/Xlib.h>
#include <X11/extensions/Xge.h>

#include "querant_dialog.h"

TEST(QuerantServers, AskersCloseTheirDisplaysTogether) {
  querant_test::Servers servers{3, "640x480x24"};
  ASSERT_TRUE(servers.ok());
  auto use = [](Display *display) {
    int major = 0, minor = 0;
    EXPECT_TRUE(XGEQueryVersion(display, &major, &minor));
  };
  for (int round = 0; round < 200; ++round) servers.Run({use, use, use});
}
