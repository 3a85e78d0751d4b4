// Helpers of the open-VOB tests: an observer that writes down what it is
// told, attached for one scope.
#pragma once

#include <string>
#include <vector>

#include "gcl_credentials.h"
#include "rpo_vob.h"
#include "rpo_vob_observer.h"
#include "sim_test_vobs.h"
#include "vob_view_test_support.h"

namespace vob_test {

using namespace vob_view_test;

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

inline std::string uuid_str(const tbs_uuid_s& u) { return RPO_Uuid(u).str().c_str(); }

}  // namespace vob_test
