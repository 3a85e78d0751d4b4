// Mount options and the view-tag cursor (RPO_VobMountOptions,
// RPO_ViewManager::ViewTagCursor over GCL_SimpleCursor):
// assignments, parses and resets with each allocation failing in turn
// leave the object whole, as it was or as the operation makes it; a reset
// whose source went back to its start begins the walk again on its next
// question, never from a half-read chunk.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "libobj/rpo/rpo_test.h"
#include "rpo_view_manager.h"
#include "rpo_vob_mount_options.h"
#include "support/failure_sweep.h"

// Named, so that its helpers keep apart from those of the sources compiled
// beside it.
namespace rpo_vob_failure_sweep {

using velo_test::sweep_failures;

std::string text(const GCL_String& s) { return std::string(s.c_str(), s.length()); }

class RpoVobFailureSweep : public RpoTest {};

// Every field that differs from its default, the pool map's text among
// them.
std::string state_of(const RPO_VobMountOptions& options) {
  GCL_Status st;
  GCL_String written;
  options.scribe(st, written);
  return text(written);
}

TEST_F(RpoVobFailureSweep, MountOptions) {
  GCL_Status st;
  const RPO_VobMountOptions theirs(st,
                                   GCL_String("ro,soft,timeo=9,poolmap=a:b;c:d;e:f,exportid=4"));
  ASSERT_TRUE(st.is_ok());
  const auto make = [] {
    return std::make_unique<RPO_VobMountOptions>(GCL_String("noac,retrans=2,poolmap=x:y"),
                                                 RPO_VobMountOptions::Explicit());
  };
  using X = RPO_VobMountOptions;
  sweep_failures<X>(
      {
          {"assignment", make, [&](X& x) { x = theirs; }},
          {"copy", make, [](X& x) { X copy(x); }},
          {"parse", make,
           [](X& x) {
             GCL_Status local;
             x.parse_mount_options(local, GCL_String("ro,acregmax=5,poolmap=p:q;r:s,nosuid"));
           }},
          {"parse with an unknown option", make,
           [](X& x) {
             GCL_Status local;
             x.parse_mount_options(local, GCL_String("hard,bogus,timeo=3"));
           }},
      },
      state_of);
}

// The cursor's place in its walk, as its user sees it: the current item and
// its status, the cursor's status.
std::string state_of(const RPO_ViewManager::ViewTagCursor& c) {
  if (c.IsDone()) return "done " + std::to_string(c.CursorStatus()->value());
  GCL_Status st;
  GCL_String name;
  c.CurrentItem()->tag(st, name);
  return text(name) + " " + std::to_string(c.CurrentItemStatus()->value()) + " " +
         std::to_string(c.CursorStatus()->value());
}

// Six views in the region "home": two chunks of four and two.
class RpoViewCursorFailureSweep : public RpoWorldTest {
 protected:
  void SetUp() override {
    RpoWorldTest::SetUp();
    if (HasFatalFailure()) return;
    for (int i = 0; i < 6; ++i) {
      sim_test::ViewSpec spec;
      spec.tag = "v" + std::to_string(i);
      spec.region = "home";
      sim_test::add_view(spec);
    }
  }
};

TEST_F(RpoViewCursorFailureSweep, ViewTagCursor) {
  // Mid-walk, in the listing's second chunk.
  const auto make = [] {
    auto c = std::make_unique<RPO_ViewManager::ViewTagCursor>(GCL_String("home"), 4);
    for (int i = 0; i < 5 && !c->IsDone(); ++i) c->Next();
    return c;
  };
  using X = RPO_ViewManager::ViewTagCursor;
  sweep_failures<X>({{"Reset", make, [](X& x) { x.Reset(); }, true}}, state_of);
}

// The tags from the cursor's place to the end of its walk.
std::string walk(RPO_ViewManager::ViewTagCursor& c) {
  std::string s;
  for (; !c.IsDone(); c.Next()) {
    GCL_Status st;
    GCL_String name;
    c.CurrentItem()->tag(st, name);
    s += text(name) + " ";
  }
  return s + std::to_string(c.CursorStatus()->value());
}

// A Next that reads the following chunk, with each allocation failing in
// turn: the chunk half read is dropped and the walk begins again on the
// next question, as after a failed Reset; never an item that is not there.
TEST_F(RpoViewCursorFailureSweep, AFailedNextBeginsTheWalkAgain) {
  for (int k = 0;; ++k) {
    SCOPED_TRACE("allocation " + std::to_string(k) + " failing");
    RPO_ViewManager::ViewTagCursor c(GCL_String("home"), 4);
    for (int i = 0; i < 3; ++i) c.Next();  // the first chunk's last item
    const bool failed = velo_test::fails_for_memory(k, [&] { c.Next(); });
    EXPECT_EQ(walk(c), failed ? "v0 v1 v2 v3 v4 v5 0" : "v4 v5 0");
    if (!failed) break;
  }
}

}  // namespace rpo_vob_failure_sweep
