// Tests of RPO_EventInfo made from a record of the VOB library: every word
// read back, the texts copied into the shared area (so the record's own
// texts may change or go), null texts read as empty, and the area's blocks
// given back with the last record.
#include <gtest/gtest.h>

#include <cstring>

#include "libobj/rpo/rpo_test.h"
#include "rpo_event_info.h"
#include "sim_test.h"

namespace {

class RpoEventInfo : public RpoTest {};

TEST_F(RpoEventInfo, ARecordIsCopiedWordForWordTextsIntoTheSharedArea) {
  char user[] = "alice", group[] = "staff", fullname[] = "Alice A.", host[] = "build1",
       comment[] = "moved";
  vob_event_info_s record{};
  record.area = 4711;  // another area: the copy keeps its own
  record.kind = VOB_EVKIND_MODIFICATION;
  record.time = 86400;
  record.extra = 17;
  record.user = user;
  record.group = group;
  record.fullname = fullname;
  record.host = host;
  record.comment = comment;
  record.aux_dbid = 4000000001u;
  record.op = 42;
  {
    RPO_EventInfo info(record);
    EXPECT_EQ(info.stg_area(), RPO_EventInfo::m_stg_area);
    EXPECT_EQ(info.kind(), VOB_EVKIND_MODIFICATION);
    EXPECT_TRUE(info.date_time() == GCL_DateTime(86400));
    EXPECT_EQ(info.info()->extra, 17);
    EXPECT_EQ(info.auxiliary_object_dbid(), 4000000001u);
    EXPECT_EQ(info.operation_type(), 42);
    EXPECT_EQ(sim_test::live_blocks(RPO_EventInfo::m_stg_area), 5u) << "one block per text";
    std::memset(user, 'x', 5);
    std::strcpy(comment, "gone");
    EXPECT_STREQ(info.user().c_str(), "alice");
    EXPECT_STREQ(info.group().c_str(), "staff");
    EXPECT_STREQ(info.user_full_name().c_str(), "Alice A.");
    EXPECT_STREQ(info.hostname().c_str(), "build1");
    EXPECT_STREQ(info.comment().c_str(), "moved");
    EXPECT_NE(info.info()->comment, comment);

    // A record without texts: every text empty, the numbers still read.
    vob_event_info_s bare{};
    bare.aux_dbid = 7;
    bare.op = -1;
    RPO_EventInfo empty(bare);
    EXPECT_STREQ(empty.user().c_str(), "");
    EXPECT_STREQ(empty.comment().c_str(), "");
    EXPECT_EQ(empty.auxiliary_object_dbid(), 7u);
    EXPECT_EQ(empty.operation_type(), -1);
    EXPECT_EQ(empty.stg_area(), info.stg_area());
  }
  EXPECT_EQ(RPO_EventInfo::m_stg_area_ref_cnt, 0);
  EXPECT_EQ(RPO_EventInfo::m_stg_area, STG_AREA_NONE);
}

}  // namespace
