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

class RpoViewCursorFailureSweep : public RpoWorldTest {};

TEST_F(RpoViewCursorFailureSweep, ViewTagCursor) {
  for (int i = 0; i < 6; ++i) {
    sim_test::ViewSpec spec;
    spec.tag = "v" + std::to_string(i);
    spec.region = "home";
    sim_test::add_view(spec);
  }
  // Mid-walk, in the listing's second chunk.
  const auto make = [] {
    auto c = std::make_unique<RPO_ViewManager::ViewTagCursor>(GCL_String("home"), 4);
    for (int i = 0; i < 5 && !c->IsDone(); ++i) c->Next();
    return c;
  };
  using X = RPO_ViewManager::ViewTagCursor;
  sweep_failures<X>({{"Reset", make, [](X& x) { x.Reset(); }, true}}, state_of);
}

}  // namespace rpo_vob_failure_sweep
