// Helpers of the open-VOB tests: a fixture whose world has a default
// region and view root, with the shared information area made before the
// live counts are taken (it lives for the process), and an observer that
// writes down what it is told.
#pragma once

#include <string>
#include <vector>

#include "gcl_credentials.h"
#include "rpo_event_info.h"
#include "rpo_info_stg.h"
#include "rpo_vob.h"
#include "rpo_vob_observer.h"
#include "sim_test_vobs.h"
#include "vob_view_test_support.h"

namespace vob_test {

using namespace vob_view_test;

class Fixture : public vob_view_test::Fixture {
 protected:
  void SetUp() override {
    RPO_InfoStgArea::reference();
    RPO_InfoStgArea::unreference();
    // The event records' area, too, lives for the process once made.
    RPO_EventInfo::reference_stg_area();
    RPO_EventInfo::dereference_stg_area();
    vob_view_test::Fixture::SetUp();
  }
  void TearDown() override {
    EXPECT_EQ(sim_test::live("vob.cursors"), 0);
    EXPECT_EQ(sim_test::live("vob.protect_contexts"), 0);
    vob_view_test::Fixture::TearDown();
  }

  // A VOB with a mounted tag of the default region, opened by that tag.
  sim_test::VobIds add_vob(const std::string& tag, bool pvob = false) {
    sim_test::VobSpec spec;
    spec.tag = tag;
    spec.pvob = pvob;
    return sim_test::add_vob(spec);
  }
};

// With the VOB "/vobs/a" of the default region open.
class OpenVobFixture : public Fixture {
 protected:
  void SetUp() override {
    Fixture::SetUp();
    ids_ = add_vob("/vobs/a");
    GCL_Status st;
    vob_ = RPO_Vob(st, RPO_ObjSelector(st, GCL_String("vob:/vobs/a")));
    ASSERT_TRUE(st.is_ok());
  }
  sim_test::VobIds ids_;
  RPO_Vob vob_;
};

class Recorder : public RPO_VobObserver {
 public:
  Recorder(std::vector<std::string>* log, std::string who) : m_log(log), m_who(std::move(who)) {}
  void locked(const RPO_Vob& vob) const override { note("locked", vob); }
  void unlocked(const RPO_Vob& vob) const override { note("unlocked", vob); }
  void reserved_notification() override {}
  void access_rights_changed(const RPO_Vob& vob, const GCL_Credentials&) const override {
    note("access", vob);
  }

 private:
  void note(const char* what, const RPO_Vob& vob) const {
    m_log->push_back(m_who + " " + what + " " + vob.replica_oid().str().c_str());
  }
  std::vector<std::string>* m_log;
  std::string m_who;
};

// Detaches on every path: the class-wide list keeps plain addresses.
class Attached {
 public:
  explicit Attached(const RPO_VobObserver& o) : m_o(o) {
    GCL_Status st;
    RPO_Vob::attach_observer(st, o);
    EXPECT_TRUE(st.is_ok());
  }
  ~Attached() {
    GCL_Status st;
    RPO_Vob::detach_observer(st, m_o);
  }

 private:
  const RPO_VobObserver& m_o;
};

// A view of the default region with its registry entries.
inline sim_test::ViewIds add_view(const std::string& tag) {
  sim_test::ViewSpec spec;
  spec.tag = tag;
  spec.region = kRegion;
  return sim_test::add_view(spec);
}

inline std::string uuid_str(const tbs_uuid_s& u) { return RPO_Uuid(u).str().c_str(); }

}  // namespace vob_test
