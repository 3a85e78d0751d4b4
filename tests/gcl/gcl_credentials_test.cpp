// Credentials from the outside record: secondary groups in reverse record
// order, an empty (not absent) list for no groups, any failing SID or a
// corrupt group count leaving every part absent, parts made on first use,
// and copies owning their own parts.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "gcl_credentials.h"
#include "sim_test.h"
#include "support/self_assign.h"
#include "gcl_test_string.h"

namespace {

// Gives a record back to the library that allocated it. unique_ptr skips the deleter for a null
// pointer, so a refused allocation needs no special case.
struct FreeCred {
  void operator()(credutl_sid_credentials_t* c) const { credutl_free_credentials(c); }
};
using Record = std::unique_ptr<credutl_sid_credentials_t, FreeCred>;

// A record of uid, gid and secondary gids, sized for its groups.
Record make(unsigned uid, unsigned gid, const std::vector<unsigned>& gids) {
  // The SIDs are built in locals that end with this function, so the record has to carry its own
  // copies of them.
  credutl_sid_s user, group;
  sysutl_uid_to_usid(uid, &user);
  sysutl_gid_to_gsid(gid, &group);
  std::vector<credutl_sid_s> groups(gids.size());
  for (size_t i = 0; i < gids.size(); ++i) sysutl_gid_to_gsid(gids[i], &groups[i]);
  return Record(credutl_alloc_credentials(&user, &group, int(gids.size()), groups.data()));
}

// Keeps the list's own order, since that order is part of what the tests compare.
std::vector<std::string> names(const GCL_OSGroupList& list) {
  std::vector<std::string> out;
  for (unsigned i = 0; i < list.Length(); ++i) out.push_back(S(list[i].group_name()));
  return out;
}

class CredentialsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Only these ids resolve. Ids outside the table, such as uid 7999 or gid 8999, still make a
    // SID but belong to no account, which is how a test below gets its failing lookups.
    sim_test::set_accounts({{"carol", 7001, 8001, "", "/home/carol"}},
                           {{"A", 8001}, {"B", 8002}, {"C", 8003}});
  }
  void TearDown() override { sim_test::reset(); }
};

TEST_F(CredentialsTest, SecondaryGroupsInReverseRecordOrder) {
  // Gid 8001 is both the primary group and the first secondary one, and it must not be filtered
  // out: 8001, 8002, 8003 reads back as C, B, A.
  Record rec = make(7001, 8001, {8001, 8002, 8003});
  ASSERT_TRUE(rec);
  GCL_Status st;
  GCL_Credentials cred(st, *rec);
  EXPECT_EQ(0, st.value());
  EXPECT_EQ("carol", S(cred.user().user_name()));
  EXPECT_EQ("A", S(cred.primary_group().group_name()));
  EXPECT_EQ((std::vector<std::string>{"C", "B", "A"}), names(cred.secondary_groups()));
}

TEST_F(CredentialsTest, NoGroupsGiveAnEmptyListNotAnAbsentOne) {
  Record rec = make(7001, 8002, {});
  GCL_Status st;
  GCL_Credentials cred(st, *rec);
  EXPECT_EQ(0, st.value());
  // Asked before secondary_groups(), which makes a missing list on first use and would hide the
  // difference.
  EXPECT_TRUE(cred.has_secondary_groups());
  EXPECT_EQ(0u, cred.secondary_groups().Length());
}

TEST_F(CredentialsTest, AnyUnresolvedSidLeavesEveryPartAbsent) {
  // In the last case the bad gid 8999 sits between two good ones, so a walk from either end has
  // already resolved a group when it fails; that partial result must be dropped too.
  const struct {
    const char* what;
    unsigned uid, gid;
    std::vector<unsigned> groups;
  } cases[] = {
      {"user", 7999, 8001, {8001}},
      {"primary group", 7001, 8999, {8001}},
      {"second secondary group", 7001, 8001, {8002, 8999, 8003}},
  };
  for (const auto& c : cases) {
    Record rec = make(c.uid, c.gid, c.groups);
    GCL_Status st;
    GCL_Credentials cred(st, *rec);
    EXPECT_EQ(GCL_STATUS_FAILURE, st.value()) << c.what;
    EXPECT_FALSE(cred.has_user()) << c.what;
    EXPECT_FALSE(cred.has_primary_group()) << c.what;
    EXPECT_FALSE(cred.has_secondary_groups()) << c.what;
    // Readers then make empty parts.
    EXPECT_EQ(0u, cred.user().user_name().length()) << c.what;
    // The user() call above made the part, so the same object now reports one.
    EXPECT_TRUE(cred.has_user());
  }
}

TEST_F(CredentialsTest, CorruptGroupCountIsRefusedBeforeAnyRead) {
  // Just below zero, just above the limit, and both extremes of the type.
  for (int32_t count : {-1, INT32_MIN, CREDUTL_MAX_GROUPS + 1, INT32_MAX}) {
    Record rec = make(7001, 8001, {8002});
    // Overwrites the group count in place, so the offset 68 must follow any change of the record's
    // layout. The record holds one group only, and a loop trusting a larger count would run past
    // it.
    std::memcpy(reinterpret_cast<unsigned char*>(rec.get()) + 68, &count, sizeof count);
    GCL_Status st;
    GCL_Credentials cred(st, *rec);  // ASan would catch a read past the record
    EXPECT_EQ(GCL_STATUS_FAILURE, st.value()) << count;
    EXPECT_FALSE(cred.has_user());
    EXPECT_FALSE(cred.has_secondary_groups());
  }
  // The allocator refuses such counts as well, with null pointers that leave it nothing to read.
  EXPECT_EQ(nullptr, credutl_alloc_credentials(nullptr, nullptr, -1, nullptr));
  EXPECT_EQ(nullptr, credutl_alloc_credentials(nullptr, nullptr, CREDUTL_MAX_GROUPS + 1, nullptr));
}

TEST_F(CredentialsTest, PartsMadeOnFirstUseAndSetters) {
  GCL_Credentials cred;
  // The has_ calls only look; unlike the readers below, they must not make a part.
  EXPECT_FALSE(cred.has_user() || cred.has_primary_group() || cred.has_secondary_groups());
  EXPECT_EQ(0u, cred.primary_group().group_name().length());
  EXPECT_EQ(8u, cred.secondary_groups().ChunkSize());
  GCL_Status st;
  cred.set_user(GCL_OSUser(st, GCL_String("u")));
  cred.set_primary_group(GCL_OSGroup(st, GCL_String("g")));
  GCL_OSGroupList list(2);
  list.Append(GCL_OSGroup(st, GCL_String("s")));
  cred.set_secondary_groups(list);
  EXPECT_EQ("u", S(cred.user().user_name()));
  EXPECT_EQ("g", S(cred.primary_group().group_name()));
  EXPECT_EQ((std::vector<std::string>{"s"}), names(cred.secondary_groups()));
  // Clearing makes the parts absent again, not merely empty.
  cred.clear();
  EXPECT_FALSE(cred.has_user() || cred.has_primary_group() || cred.has_secondary_groups());
}

TEST_F(CredentialsTest, CopiesOwnTheirParts) {
  Record rec = make(7001, 8001, {8002, 8003});
  GCL_Status st;
  GCL_Credentials original(st, *rec);
  GCL_Credentials copy(original);
  GCL_Credentials assigned;
  // Gives the target a user of its own first, so the assignment has to replace an existing part
  // and not just fill a missing one.
  assigned.set_user(GCL_OSUser(st, GCL_String("old")));
  assigned = original;
  velo_test::assign_to_itself(assigned);  // the same object: nothing happens
  // Changes the original after copying, once inside a part and once by replacing one. A shared
  // list would show Z in the copies, and a shared user would read "changed".
  original.secondary_groups().Append(GCL_OSGroup(st, GCL_String("Z")));
  original.set_user(GCL_OSUser(st, GCL_String("changed")));
  for (const GCL_Credentials* c : {&copy, &assigned}) {
    EXPECT_EQ("carol", S(c->user().user_name()));
    EXPECT_EQ((std::vector<std::string>{"C", "B"}), names(c->secondary_groups()));
  }
  // A copy must carry absence over as well: copying through the readers would turn the two missing
  // parts into empty ones.
  GCL_Credentials partial;
  partial.set_user(GCL_OSUser(st, GCL_String("only")));
  GCL_Credentials partial_copy(partial);
  EXPECT_TRUE(partial_copy.has_user());
  EXPECT_FALSE(partial_copy.has_primary_group());
  EXPECT_FALSE(partial_copy.has_secondary_groups());
}

}  // namespace
