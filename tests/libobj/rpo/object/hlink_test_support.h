// HlinkWorldTest: the object world of ObjectWorldTest with a second VOB and
// a hyperlink type in the first; builders of hyperlinks between objects of
// the two, and the rows of the hyperlink message table printed so far.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "object_test_support.h"
#include "rpo_msg_tables.h"
#include "sim_test_hlinks.h"

class HlinkWorldTest : public ObjectWorldTest {
 protected:
  void SetUp() override {
    ObjectWorldTest::SetUp();
    other_ = sim_test::add_vob(sim_test::VobSpec{"/vobs/other"});
    GCL_Status st;
    other_vob_.emplace(st, sim_test::vob_handle(other_.replica));
    ASSERT_TRUE(st.is_ok()) << st.error_message().c_str();
    type_ = sim_test::add_hltype(replica(), "Design");
  }
  void TearDown() override {
    other_vob_.reset();
    ObjectWorldTest::TearDown();
  }

  const tbs_uuid_s& other() const { return other_.replica; }
  const RPO_Vob& other_vob() const { return *other_vob_; }

  // A hyperlink held in A between (from_vob, from) and (to_vob, to).
  sim_test::HlinkIds link(const tbs_uuid_s& from_vob, uint32_t from, const tbs_uuid_s& to_vob,
                          uint32_t to, const std::string& from_text = "src",
                          const std::string& to_text = "dst") {
    sim_test::HlinkSpec spec;
    spec.home = replica();
    spec.type = type_;
    spec.from = sim_test::HlinkEndSpec{from_vob, from, from_text, false};
    spec.to = sim_test::HlinkEndSpec{to_vob, to, to_text, false};
    return sim_test::add_hlink(spec);
  }
  sim_test::HlinkIds local_link(uint32_t from, uint32_t to) {
    return link(replica(), from, replica(), to);
  }

  static std::vector<int> hlink_rows() {
    std::vector<int> out;
    for (const auto& row : sim_test::printed())
      if (row.table == &_rpo_hyperlink_rpo_msg_table) out.push_back(row.position);
    return out;
  }
  static std::vector<int> hlink_rows_since(size_t mark) {
    std::vector<int> all = hlink_rows();
    return std::vector<int>(all.begin() + long(mark), all.end());
  }

  sim_test::VobIds other_;
  std::optional<RPO_Vob> other_vob_;
  uint32_t type_ = 0;
};
