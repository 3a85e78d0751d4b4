// Tests of RPO_Event and RPO_EventInfo.
// Events and their information records: the shared storage area is emptied
// with the last record and reused, information is read once and kept when
// whole (a failed read is made again), the null event answers 1056 every
// time, and the print-out falls back to "UNKNOWN".
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "rpo_event.h"
#include "rpo_event_info.h"
#include "rpo_event_list.h"
#include "libobj/rpo/rpo_test.h"
#include "rpo_status_codes.h"
#include "sim_test_objects.h"
#include "sim_test_vobs.h"

namespace {

class RpoEvent : public RpoTest {
 protected:
  void SetUp() override {
    RpoTest::SetUp();
    vob_ = sim_test::add_vob(sim_test::VobSpec{}).replica;
    h_ = sim_test::vob_handle(vob_);
    obj_ = sim_test::add_named_object(vob_, VOB_MTYPE_LABEL_TYPE, "REL1");
    sim_test::EventSpec ev;
    ev.kind = VOB_EVKIND_MODIFICATION;
    ev.comment = "moved";
    ev.user = "alice";
    ev.group = "staff";
    ev.fullname = "Alice A.";
    ev.host = "build1";
    ev.time = 86400;
    ev_ = sim_test::add_object_event(vob_, obj_, ev);
  }
  tbs_uuid_s vob_;
  vob_vob_h_t_struct* h_ = nullptr;
  uint32_t obj_ = 0, ev_ = 0;
};

TEST_F(RpoEvent, InfoIsReadOnceAndCopiesAreIndependent) {
  RPO_Event e(h_, ev_);
  GCL_Status st;
  const RPO_EventInfo& i = e.info(st);
  ASSERT_TRUE(st.is_ok()) << st.error_message().c_str();
  EXPECT_STREQ(i.comment().c_str(), "moved");
  EXPECT_STREQ(i.user().c_str(), "alice");
  EXPECT_STREQ(i.user_full_name().c_str(), "Alice A.");
  EXPECT_STREQ(i.hostname().c_str(), "build1");
  EXPECT_EQ(i.kind(), VOB_EVKIND_MODIFICATION);
  EXPECT_EQ(&e.info(st), &i);
  EXPECT_EQ(sim_test::calls("vob_event_get_info"), 1);

  RPO_Event* first = new RPO_Event(e);
  RPO_Event copy(*first);
  EXPECT_EQ(copy, e);
  delete first;
  EXPECT_STREQ(copy.info(st).comment().c_str(), "moved");
  EXPECT_NE(&copy.info(st), &i);
  EXPECT_EQ(sim_test::calls("vob_event_get_info"), 1);

  RPO_Event unread(h_, ev_), other_vob(reinterpret_cast<vob_vob_h_t_struct*>(0x10), ev_);
  EXPECT_EQ(unread, e);
  EXPECT_NE(other_vob, e);
}

TEST_F(RpoEvent, NullEventAnswers1056EveryTime) {
  RPO_Event e;
  EXPECT_TRUE(e.is_null());
  GCL_Status st;
  const RPO_EventInfo& i = e.info(st);
  EXPECT_EQ(st.value(), RPO_E_NULL_EVENT);
  EXPECT_EQ(i.kind(), VOB_EVKIND_NONE);
  EXPECT_STREQ(i.comment().c_str(), "");
  st.set_ok();
  EXPECT_EQ(&e.info(st), &i);
  EXPECT_EQ(st.value(), RPO_E_NULL_EVENT);
  e.change_comment(st, "x", "", VOB_COM_ACTN_REPLACE);
  EXPECT_EQ(st.value(), RPO_E_NULL_EVENT);
  EXPECT_EQ(sim_test::calls("vob_event_get_info") + sim_test::calls("vob_event_change_comment"), 0);
}

// A failed read is made again on the next use, into the record handed out
// with the failure; a copy of the unread event reads for itself, and a
// print-out that said UNKNOWN shows the information once it can be read.
TEST_F(RpoEvent, AFailedReadIsMadeAgainInTheSameRecord) {
  sim_test::fail("vob_event_get_info", 1, sim_test::kPlannedFailure, "", 2);
  RPO_Event e(h_, ev_);
  GCL_Status st;
  const RPO_EventInfo& i = e.info(st);
  EXPECT_EQ(st.value(), sim_test::kPlannedFailure);
  EXPECT_STREQ(i.comment().c_str(), "");
  RPO_Event copy(e);
  std::ostringstream unknown;
  unknown << e;
  EXPECT_NE(unknown.str().find("Comment: UNKNOWN"), std::string::npos);
  GCL_Status again;
  EXPECT_EQ(&e.info(again), &i);
  EXPECT_TRUE(again.is_ok());
  EXPECT_STREQ(i.comment().c_str(), "moved");
  EXPECT_STREQ(copy.info(again).user().c_str(), "alice");
  std::ostringstream known;
  known << e;
  EXPECT_NE(known.str().find("Comment: moved"), std::string::npos);
  EXPECT_EQ(sim_test::calls("vob_event_get_info"), 4);

  std::ostringstream os;
  RPO_Event unreadable(h_, 999999);
  testing::internal::CaptureStderr();
  os << unreadable;
  testing::internal::GetCapturedStderr();
  std::string out = os.str();
  for (const char* label : {"Comment: UNKNOWN", "Time/Date: UNKNOWN", "User: UNKNOWN",
                            "Group: UNKNOWN", "Host: UNKNOWN"})
    EXPECT_NE(out.find(label), std::string::npos) << label;
}

TEST_F(RpoEvent, PrintOutAndCommentChange) {
  RPO_Event e(h_, ev_);
  GCL_Status st;
  e.change_comment(st, "renamed", "view1", VOB_COM_ACTN_REPLACE);
  ASSERT_TRUE(st.is_ok());
  EXPECT_EQ(sim_test::last_args("vob_event_change_comment")[3], "view1");
  std::ostringstream os;
  testing::internal::CaptureStderr();
  os << e;
  testing::internal::GetCapturedStderr();
  EXPECT_NE(os.str().find("Comment: renamed\n"), std::string::npos);
  EXPECT_NE(os.str().find("User: alice{Alice A.}\n"), std::string::npos);
  EXPECT_NE(os.str().find("Group: staff\n"), std::string::npos);
}

// The records share one area while any lives; the last one deletes it, so
// that nothing is left live, and the next record makes a new one.
TEST_F(RpoEvent, SharedAreaGoesWithTheLastRecord) {
  const long areas = sim_test::live("stg.areas");
  {
    RPO_EventInfo a("first");
    RPO_EventInfo b(a);
    EXPECT_EQ(a.area, b.area);
    EXPECT_EQ(a.area, RPO_EventInfo::m_stg_area);
    EXPECT_STREQ(b.comment().c_str(), "first");
    EXPECT_EQ(sim_test::live("stg.areas"), areas + 1);
  }
  EXPECT_EQ(RPO_EventInfo::m_stg_area_ref_cnt, 0);
  EXPECT_EQ(RPO_EventInfo::m_stg_area, STG_AREA_NONE);
  EXPECT_EQ(sim_test::live("stg.areas"), areas);
  const long made = sim_test::calls("stg_create_area");
  {
    RPO_EventInfo c("second");
    EXPECT_NE(c.area, STG_AREA_NONE);
    EXPECT_STRNE(c.user().c_str(), "");
    EXPECT_EQ(sim_test::calls("stg_create_area"), made + 1);
  }
  EXPECT_EQ(sim_test::live("stg.areas"), areas);
}

TEST_F(RpoEvent, AssignmentAndCopyOfRecords) {
  RPO_EventInfo a("one"), b("two");
  a = b;
  EXPECT_STREQ(a.comment().c_str(), "two");
  RPO_EventInfo& alias = a;
  a = alias;
  EXPECT_STREQ(a.comment().c_str(), "two");
  RPO_EventList list(4);
  list.Append(RPO_Event(h_, ev_));
  RPO_EventList other(2);
  other = list;
  EXPECT_EQ(other.Length(), 1u);
  EXPECT_EQ(other[0], RPO_Event(h_, ev_));
}

}  // namespace
