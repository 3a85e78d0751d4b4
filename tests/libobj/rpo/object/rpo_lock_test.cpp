// Lock descriptions: the default and cleared states, the record
// constructor, and the setters that keep the obsolete flag and the
// excluded users apart; copies never share their data.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "libobj/rpo/rpo_test.h"
#include "rpo_lock.h"

namespace {

class RpoLock : public RpoTest {};

// The users are copied into standard strings so that a whole list can be compared, order included,
// in one expectation.
std::vector<std::string> names(const RPO_Lock& l) {
  std::vector<std::string> out;
  for (unsigned i = 0; i < l.excluded_users().Length(); ++i)
    out.push_back(l.excluded_users()[i].c_str());
  return out;
}

// A new lock and a cleared one go through the same checks, so clear must restore every part of the
// default state tested here.
void expect_default(const RPO_Lock& l) {
  EXPECT_TRUE(l.is_null());
  EXPECT_TRUE(l.is_consistent());
  EXPECT_FALSE(l.is_obsolete());
  EXPECT_TRUE(names(l).empty());
  EXPECT_STREQ(l.creation_comment().c_str(), "");
  EXPECT_TRUE(l.event_info().is_null());
}

TEST_F(RpoLock, DefaultRecordAndClear) {
  expect_default(RPO_Lock());
  char a[] = "alice", b[] = "bob";
  char* users[] = {a, b};
  vob_lock_info_s rec{2, users, 0};
  // The VOB pointer is a made-up value; the test reads back only the database id, 7.
  RPO_Lock l(rec, RPO_Event(reinterpret_cast<vob_vob_h_t_struct*>(0x10), 7), false);
  EXPECT_EQ(names(l), (std::vector<std::string>{"alice", "bob"}));
  EXPECT_FALSE(l.is_null());
  EXPECT_FALSE(l.is_obsolete());
  EXPECT_FALSE(l.is_consistent());
  EXPECT_EQ(l.event_info().dbid(), 7u);

  // A negative count with no array must give an empty list, so -3 is not taken as a length.
  vob_lock_info_s obs{-3, nullptr, 1};
  RPO_Lock o(obs, RPO_Event(), true);
  EXPECT_TRUE(o.is_obsolete());
  EXPECT_TRUE(names(o).empty());

  l.set_comment("frozen");
  l.clear();
  expect_default(l);
}

TEST_F(RpoLock, SettersKeepObsoleteAndUsersApart) {
  GCL_StringList users(2);
  users.Append(GCL_String("carol"));
  RPO_Lock l;
  l.set_excluded_users(users);
  l.set_obsolete(false);
  EXPECT_EQ(names(l), (std::vector<std::string>{"carol"}));
  l.set_obsolete(true);
  EXPECT_TRUE(names(l).empty());
  EXPECT_TRUE(l.is_obsolete());
  l.set_excluded_users(users);
  EXPECT_FALSE(l.is_obsolete());
  // The lock's own users are handed back to it, and carol must survive even if the argument refers
  // to the list being replaced.
  l.set_excluded_users(l.excluded_users());
  EXPECT_EQ(names(l), (std::vector<std::string>{"carol"}));
  EXPECT_FALSE(l.is_null());

  GCL_OSUserList os(2);
  GCL_Status st;
  os.Append(GCL_OSUser(st, GCL_String("dave")));
  os.Append(GCL_OSUser(st, GCL_String("erin")));
  // Setting the flag first shows that the overload for system users drops it too.
  l.set_obsolete(true);
  l.set_excluded_users(os);
  EXPECT_FALSE(l.is_obsolete());
  EXPECT_EQ(names(l), (std::vector<std::string>{"dave", "erin"}));
}

TEST_F(RpoLock, CopiesAreIndependent) {
  RPO_Lock l;
  l.set_comment("c");
  RPO_Lock copy(l);
  GCL_StringList users(1);
  users.Append(GCL_String("zed"));
  copy.set_excluded_users(users);
  EXPECT_TRUE(names(l).empty());
  RPO_Lock& alias = l;
  // This is self-assignment through a reference; the comment must not be lost.
  l = alias;
  EXPECT_STREQ(l.creation_comment().c_str(), "c");
  l = copy;
  EXPECT_EQ(names(l), (std::vector<std::string>{"zed"}));
}

}  // namespace
