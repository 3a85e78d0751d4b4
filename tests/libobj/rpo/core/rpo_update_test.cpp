// Update records: the kind test follows the class tree, and an update asked
// for one kind refuses a record of another with status 1. The concrete
// record classes belong to the objects; here they are stand-ins built on
// the one rule each class follows.
#include <gtest/gtest.h>

#include "gcl_status.h"
#include "rpo_status_codes.h"
#include "rpo_update.h"

namespace {

using T = RPO_Update::UpdateType;

// The base of every record double: own number, base's kind test.
template <T Own, class Base>
struct UpdateDouble : Base {
  T IsA() const override { return Own; }
  bool IsKindOf(T t) const override { return t == Own || Base::IsKindOf(t); }
};

struct VobObjectUpdate : RPO_Update {
  T IsA() const override { return RPO_Update::VobObjectUpdate; }
  bool IsKindOf(T t) const override { return t == RPO_Update::VobObjectUpdate; }
  bool Changed() const override { return comment; }
  bool comment = false;
};
using NamedObjUpdate = UpdateDouble<RPO_Update::NamedObjUpdate, VobObjectUpdate>;
using TypeObjUpdate = UpdateDouble<RPO_Update::TypeObjUpdate, NamedObjUpdate>;
using FileSysObjUpdate = UpdateDouble<RPO_Update::FileSysObjUpdate, VobObjectUpdate>;
using TriggerTypeUpdate = UpdateDouble<RPO_Update::TriggerTypeUpdate, TypeObjUpdate>;
using LabelTypeUpdate = UpdateDouble<RPO_Update::LabelTypeUpdate, TypeObjUpdate>;
using ElementUpdate = UpdateDouble<RPO_Update::ElementUpdate, FileSysObjUpdate>;
using VersionUpdate = UpdateDouble<RPO_Update::VersionUpdate, FileSysObjUpdate>;

// What every object's update does first.
bool accepts(GCL_Status& st, T kind, const RPO_Update& record) {
  if (!record.IsKindOf(kind)) {
    st.set(RPO_E_NOT_APPLICABLE);
    return false;
  }
  st.set(0);
  return true;
}

TEST(RpoUpdate, KindFollowsTheClassTree) {
  struct {
    const RPO_Update& record;
    T is_a;
    std::vector<int> kinds;
  } cases[] = {{VobObjectUpdate(), RPO_Update::VobObjectUpdate, {1}},
               {NamedObjUpdate(), RPO_Update::NamedObjUpdate, {2, 1}},
               {TriggerTypeUpdate(), RPO_Update::TriggerTypeUpdate, {10, 3, 2, 1}},
               {LabelTypeUpdate(), RPO_Update::LabelTypeUpdate, {6, 3, 2, 1}},
               {ElementUpdate(), RPO_Update::ElementUpdate, {12, 4, 1}},
               {VersionUpdate(), RPO_Update::VersionUpdate, {14, 4, 1}}};
  for (const auto& c : cases) {
    EXPECT_EQ(c.record.IsA(), c.is_a);
    for (int k = 1; k <= 14; ++k) {
      bool expected = std::find(c.kinds.begin(), c.kinds.end(), k) != c.kinds.end();
      EXPECT_EQ(c.record.IsKindOf(T(k)), expected) << c.is_a << " kind " << k;
    }
  }
}

TEST(RpoUpdate, UpdateRefusesOtherKindsAsNotApplicable) {
  GCL_Status st;
  EXPECT_TRUE(accepts(st, RPO_Update::FileSysObjUpdate, VersionUpdate()));
  EXPECT_EQ(st.value(), 0);
  EXPECT_FALSE(accepts(st, RPO_Update::NamedObjUpdate, VersionUpdate()));
  EXPECT_EQ(st.value(), RPO_E_NOT_APPLICABLE);
  EXPECT_FALSE(accepts(st, RPO_Update::TypeObjUpdate, NamedObjUpdate()));
  EXPECT_EQ(st.value(), RPO_E_NOT_APPLICABLE);
  VobObjectUpdate asks;
  EXPECT_FALSE(asks.Changed());
  asks.comment = true;
  EXPECT_TRUE(asks.Changed());
}

TEST(RpoUpdate, NumbersAreTheCatalogueOfRecords) {
  EXPECT_EQ(RPO_Update::VobObjectUpdate, 1);
  EXPECT_EQ(RPO_Update::FileSysObjUpdate, 4);
  EXPECT_EQ(RPO_Update::BranchTypeUpdate, 5);
  EXPECT_EQ(RPO_Update::ReplicaTypeUpdate, 11);
  EXPECT_EQ(RPO_Update::VersionUpdate, 14);
}

}  // namespace
