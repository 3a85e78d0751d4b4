// Tests of RPO_VobObjectUpdate, RPO_NamedObjUpdate, RPO_FileSysObjUpdate, RPO_ElementUpdate,
// RPO_VersionUpdate and RPO_BranchUpdate.
// Update records of objects in a VOB: the kind test follows the class tree,
// Changed() sees every mask, converting constructors take only the part
// their class understands, and the mode members of version and branch
// records say they are not implemented.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>

#include "rpo_branch_update.h"
#include "rpo_element_update.h"
#include "rpo_named_obj_update.h"
#include "libobj/rpo/rpo_test.h"
#include "rpo_version_update.h"

namespace {

using T = RPO_Update::UpdateType;

// Records are filled through their setters and then judged by their change masks and by the
// questions asked of them, without any VOB. Comment, owner and group changes are bits of
// m_change_mask, while a new name is tracked apart in m_named_change_mask. That split decides what
// survives a conversion between record classes, and Changed() has to take both into account.
class RpoUpdateRecords : public RpoTest {};

TEST_F(RpoUpdateRecords, KindTableAndFreshRecordsUnchanged) {
  struct Row {
    std::shared_ptr<RPO_Update> record;
    int is_a;
    // The record's own kind and those of its base classes.
    std::set<int> kinds;
  } rows[] = {
      {std::make_shared<RPO_VobObjectUpdate>(), 1, {1}},
      {std::make_shared<RPO_NamedObjUpdate>(), 2, {2, 1}},
      {std::make_shared<RPO_FileSysObjUpdate>(), 4, {4, 1}},
      {std::make_shared<RPO_ElementUpdate>(), 12, {12, 4, 1}},
      {std::make_shared<RPO_BranchUpdate>(), 13, {13, 4, 1}},
      {std::make_shared<RPO_VersionUpdate>(), 14, {14, 4, 1}},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.is_a);
    EXPECT_EQ(r.record->IsA(), r.is_a);
    // For the element record, kinds {12, 4, 1} mean that 12, 4 and 1 answer true and the other 11
    // values false.
    for (int k = 1; k <= 14; ++k) EXPECT_EQ(r.record->IsKindOf(T(k)), r.kinds.count(k) == 1) << k;
    EXPECT_FALSE(r.record->Changed());
  }
}

TEST_F(RpoUpdateRecords, MasksAndProtection) {
  RPO_VobObjectUpdate u;
  u.SetComments("why");
  EXPECT_EQ(u.m_change_mask, 1u);
  EXPECT_FALSE(u.ProtectionChanged());
  EXPECT_TRUE(u.Changed());

  RPO_VobObjectUpdate p;
  GCL_Status st;
  p.SetOwner(GCL_OSUser(st, GCL_String("alice")));
  // A default-made group still sets its bit: the mask tells that the setter was called, not what
  // it was given.
  p.SetGroup(GCL_OSGroup());
  // 6 is 2 + 4, the owner and group bits, without the comment bit 1.
  EXPECT_EQ(p.m_change_mask, 6u);
  EXPECT_TRUE(p.ProtectionChanged());

  // A mode alone changes the record without touching protection.
  RPO_ElementUpdate e;
  EXPECT_EQ(e.Mode(), 0u);  // never an undefined mode
  e.SetMode(0750);
  EXPECT_TRUE(e.Changed());
  EXPECT_TRUE(e.ModeChanged());
  EXPECT_FALSE(e.ProtectionChanged());
  EXPECT_TRUE(e.HasFileMode());
}

TEST_F(RpoUpdateRecords, ConvertingConstructorsTakeTheirPart) {
  RPO_FileSysObjUpdate fs;
  fs.SetComments("c");
  fs.SetMode(0600);
  RPO_NamedObjUpdate from_fs(fs);
  // The comment bit came over and the mode was dropped, as a named record has no place for it.
  EXPECT_EQ(from_fs.m_change_mask, 1u);
  EXPECT_STREQ(from_fs.m_comments.c_str(), "c");
  EXPECT_STREQ(from_fs.m_name.c_str(), "");
  EXPECT_EQ(from_fs.m_named_change_mask, 0u);
  EXPECT_TRUE(from_fs.Changed());

  RPO_NamedObjUpdate named;
  named.SetName("new");
  RPO_VobObjectUpdate from_named(named);
  // The rename is not in the base mask, so the base record made from it has nothing to change.
  EXPECT_EQ(from_named.m_change_mask, 0u);
  EXPECT_FALSE(from_named.Changed());
  // The cast picks the constructor that takes any RPO_Update, which must still find the name
  // behind the base reference.
  RPO_NamedObjUpdate copy(static_cast<const RPO_Update&>(named));
  EXPECT_STREQ(copy.m_name.c_str(), "new");
  EXPECT_TRUE(copy.Changed());
}

TEST_F(RpoUpdateRecords, VersionAndBranchModeMembersAreNotImplemented) {
  struct Row {
    std::shared_ptr<RPO_FileSysObjUpdate> record;
    const char* unit;
  } rows[] = {{std::make_shared<RPO_VersionUpdate>(), "libobj/rpo/rpo_version_update"},
              {std::make_shared<RPO_BranchUpdate>(), "libobj/rpo/rpo_branch_update"}};
  for (const auto& r : rows) {
    SCOPED_TRACE(r.unit);
    sim_test::clear_internal_errors();
    EXPECT_FALSE(r.record->HasFileMode());
    r.record->SetMode(0777);
    EXPECT_EQ(r.record->Mode(), 0u);
    EXPECT_FALSE(r.record->ModeChanged());
    EXPECT_FALSE(r.record->Changed());
    const auto& log = sim_test::internal_errors();
    // Five members are called but three entries are expected, so two of them answer without
    // logging.
    ASSERT_EQ(log.size(), 3u);
    int lines[] = {101, 111, 122};
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(log[i].source, r.unit);
      EXPECT_EQ(log[i].line, lines[i]);
      EXPECT_EQ(log[i].text, "Not yet implemented.\n");
    }
  }
}

}  // namespace
