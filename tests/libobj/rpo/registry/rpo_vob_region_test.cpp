// VOB regions: the password rule for public tags (with the registry asked
// past a stale or made-up handle), the tag observers, and the forced removal.
#include "rpo_vob_region.h"

#include <gtest/gtest.h>

#include "cached_registry_support.h"
#include "libobj/rpo/rpo_test.h"
#include "rpo_status_codes.h"

namespace {

using cached_test::field_of;
using cached_test::fresh_uuid;
using cached_test::kPassword;
using cached_test::seed_region;
using cached_test::seed_tag;
using cached_test::TagRecorder;

using rpo_test::S;

// Checks a region's tag operations from several sides: the status returned, the registry writes
// made, the entries left behind and the messages observers receive. Most tests seed a region and a
// tag, take handles to them, then change the registry or inject a failure before calling the
// operation. That order is what makes a handle stale or sends the failure to the intended call.
// The password and default region live in the simulated registry and must be configured again
// after a reset.
class VobRegion : public RpoTest {
 protected:
  void SetUp() override {
    RpoTest::SetUp();
    configure();
  }
  // Kept apart from SetUp() so that the password table can call it again after each reset.
  static void configure() {
    sim_test::set_registry_password(std::string(kPassword));
    sim_test::set_default_region("east");
  }
  // The region as read from the registry.
  static RPO_VobRegion read_region(GCL_Status& st, const char* name) {
    // The record object stays alive until the region has been built from it. Each call also seeds
    // an entry, so a test calls this once per region name.
    rgy_test_support::Record record(seed_region(name));
    return RPO_VobRegion(st, record.get());
  }
  // Passing true has the registry asked, so the handle reflects the record at this moment. A
  // failure is reported but does not stop the test, and the caller's status is left alone.
  static RPO_VobRegistryTag tag_of(RPO_VobRegion& region, const char* name) {
    GCL_Status st;
    RPO_VobRegistryTag tag;
    region.tag(st, S(name), tag, true);
    EXPECT_TRUE(st.is_ok()) << st.error_message().c_str();
    return tag;
  }
  // Counts calls, not their effect. Seeding does not go through these two functions, so a test
  // that has only seeded still reads 0.
  static long writes() {
    return sim_test::calls("rgy_add_entry") + sim_test::calls("rgy_remove_by_string");
  }
};

TEST_F(VobRegion, PasswordTable) {
  enum Op { CREATE, MODIFY, REMOVE };
  const char* op_names[] = {"create", "modify", "remove"};
  const char* accesses[] = {"private", "public"};
  struct Pw {
    const char* what;
    const char* text;
  } passwords[] = {{"empty", ""}, {"wrong", "guess"}, {"right", kPassword}};
  // Runs 3 operations x 2 old accesses x 2 new accesses x 3 passwords = 36 combinations. A removal
  // ignores the new access, and for a create the old access has no bearing on the rule.
  for (Op op : {CREATE, MODIFY, REMOVE})
    for (int from = 0; from < 2; ++from)
      for (int to = 0; to < 2; ++to)
        for (const Pw& pw : passwords) {
          SCOPED_TRACE(std::string(op_names[op]) + " " + accesses[from] + "->" + accesses[to] +
                       " password " + pw.what);
          // A reset clears the call counts, which the privilege check below compares with 0, and
          // also the password and default region, hence configure() straight after.
          sim_test::reset();
          configure();
          GCL_Status st;
          RPO_VobRegion region = read_region(st, "east");
          ASSERT_TRUE(st.is_ok());
          seed_tag("/vobs/t", "east", accesses[from]);
          RPO_VobRegistryTag existing = tag_of(region, "/vobs/t");
          long before = writes();
          RPO_VobRgyTagUpdate update(existing);
          update.set_comment(S("changed"));
          if (to == 1) update.set_mount_access(RPO_VobMountAccess::PUBLIC);
          // Private to private is left without any access change, so that row covers an update in
          // which only the comment is modified.
          if (to == 0 && from == 1) update.set_mount_access(RPO_VobMountAccess::PRIVATE);
          bool needs = false;
          switch (op) {
            case CREATE:
              // The seeded tag already uses the copied name and object, so both are replaced;
              // otherwise the create would collide with it and fail for a reason other than the
              // password.
              update.set_name(S("/vobs/new"));
              update.set_object(RPO_Uuid(fresh_uuid()));
              update.update();  // a new tag: its own values are the originals
              update.set_comment(S("changed"));
              if (to == 1) update.set_mount_access(RPO_VobMountAccess::PUBLIC);
              // The access of the tag the update was copied from does not count here, only that of
              // the tag being created.
              needs = to == 1;
              region.create_tag(st, update, S(pw.text));
              break;
            case MODIFY:
              // Either side being public is enough: making a private tag public and making a
              // public tag private both need the password.
              needs = from == 1 || to == 1;
              region.modify_tag(st, update, S(pw.text));
              break;
            case REMOVE:
              needs = from == 1;
              region.remove_tag(st, existing, S(pw.text));
              break;
          }
          // For example, private to private with "guess" is allowed because no password is needed,
          // while removing a public tag with "guess" is refused.
          bool allowed = !needs || std::string(pw.what) == "right";
          if (allowed) {
            EXPECT_TRUE(st.is_ok()) << st.error_message().c_str();
            EXPECT_GT(writes(), before);
          } else {
            EXPECT_EQ(st.value(), RPO_E_ACCESS_REFUSED);
            EXPECT_EQ(writes(), before) << "a refusal writes nothing";
          }
          // The privilege call is made when a password is both needed and given. An empty one is
          // refused without the call, so removing a public tag with "" leaves the count at 0.
          EXPECT_EQ(sim_test::calls("mntrpc_chk_tag_priv") > 0, needs && pw.text[0] != 0);
          // Checked for allowed and refused rows alike: neither the printed messages nor the
          // status text may contain the password.
          for (const auto& row : sim_test::printed())
            EXPECT_EQ(row.text.find(kPassword), std::string::npos) << "a message shows it";
          EXPECT_EQ(std::string(st.error_message().c_str()).find(kPassword), std::string::npos);
        }
}

TEST_F(VobRegion, MadeUpOrStaleHandlesCannotSlipAPublicTagPast) {
  GCL_Status st;
  RPO_VobRegion region = read_region(st, "east");
  seed_tag("/vobs/pub", "east", "public");

  // A fresh update given the public tag's name reads private.
  RPO_VobRgyTagUpdate forged;
  forged.set_name(S("/vobs/pub"));
  region.remove_tag(st, forged, S(""));
  EXPECT_EQ(st.value(), RPO_E_ACCESS_REFUSED);
  forged.update();  // committed: the name no longer counts as modified
  forged.set_comment(S("taken over"));
  region.modify_tag(st, forged, S(""));
  EXPECT_EQ(st.value(), RPO_E_ACCESS_REFUSED);
  // Both refusals came before any write, so the public tag is still there untouched.
  EXPECT_EQ(sim_test::calls("rgy_remove_by_string"), 0);
  EXPECT_EQ(sim_test::calls("rgy_add_entry"), 0);
  ASSERT_EQ(sim_test::rgy_entries(RGY_KIND_VOB_TAG).size(), 1u);

  // Cached as private, made public behind the library's back.
  uint64_t id = seed_tag("/vobs/stale", "east", "private");
  // Read before the field is changed below, so the handle goes on saying private while the
  // registry says public.
  RPO_VobRegistryTag stale = tag_of(region, "/vobs/stale");
  sim_test::set_rgy_field(id, RGY_KEY_MOUNT_ACCESS, sim_test::rgy_text("public"));
  RPO_VobRgyTagUpdate update(stale);
  update.set_comment(S("x"));
  region.modify_tag(st, update, S(""));
  EXPECT_EQ(st.value(), RPO_E_ACCESS_REFUSED);
  // The same stale update passes with the right password, which shows that the missing password
  // caused the refusal and not the stale handle.
  region.modify_tag(st, update, S(kPassword));
  EXPECT_TRUE(st.is_ok()) << st.error_message().c_str();
}

TEST_F(VobRegion, TheRegistryLookupFailingStopsTheChange) {
  GCL_Status st;
  RPO_VobRegion region = read_region(st, "east");
  seed_tag("/vobs/a", "east", "private");
  RPO_VobRegistryTag tag = tag_of(region, "/vobs/a");
  // Armed after the handle was read, so the failure falls on the lookup made by the removal. The
  // tag is private and needs no password, so without that failure the removal would succeed.
  sim_test::fail("rgy_findbystring_entry", 1, 1099, "registry away");
  region.remove_tag(st, tag, S(""));
  EXPECT_EQ(st.value(), 1099);
  EXPECT_EQ(sim_test::rgy_entries(RGY_KIND_VOB_TAG).size(), 1u);
}

// The registry's record is public but its mount access cannot be read: the
// handle's word for it (private, and stale) does not let the change through.
TEST_F(VobRegion, AMountAccessThatCannotBeReadStopsTheChange) {
  GCL_Status st;
  RPO_VobRegion region = read_region(st, "east");
  uint64_t id = seed_tag("/vobs/a", "east", "private");
  RPO_VobRegistryTag tag = tag_of(region, "/vobs/a");
  sim_test::set_rgy_field(id, RGY_KEY_MOUNT_ACCESS, sim_test::rgy_text("public"));
  for (bool remove : {false, true}) {
    SCOPED_TRACE(remove ? "remove" : "modify");
    // Armed again on each pass, since one planned failure is used up by one call.
    sim_test::fail("rgy_getstring_from_entry_const", 1, 1098, "field unreadable\n");
    RPO_VobRgyTagUpdate update(tag);
    update.set_comment(S("changed"));
    if (remove)
      region.remove_tag(st, tag, S(""));
    else
      region.modify_tag(st, update, S(""));
    EXPECT_EQ(st.value(), 1098);
    EXPECT_NE(std::string(st.error_message().c_str()).find("field unreadable"), std::string::npos);
  }
  EXPECT_EQ(writes(), 0);
  EXPECT_EQ(sim_test::rgy_entries(RGY_KIND_VOB_TAG).size(), 1u);

  // A record without the field holds a private tag: no password needed.
  sim_test::remove_rgy_field(id, RGY_KEY_MOUNT_ACCESS);
  region.remove_tag(st, tag, S(""));
  EXPECT_TRUE(st.is_ok()) << st.error_message().c_str();
  EXPECT_TRUE(sim_test::rgy_entries(RGY_KIND_VOB_TAG).empty());
}

TEST_F(VobRegion, ObserversInAttachmentOrderOnlyAfterSuccess) {
  GCL_Status st;
  RPO_VobRegion region = read_region(st, "east");
  std::vector<std::string> log;
  TagRecorder first(&log, "1:"), second(&log, "2:");
  // Observers are told apart by address and not by equality: attaching first again is a duplicate,
  // while its equal copy is accepted.
  TagRecorder twin = first;  // equal id, another address
  EXPECT_TRUE(twin == first);
  region.attach_observer(st, first);
  EXPECT_TRUE(st.is_ok());
  region.attach_observer(st, second);
  region.attach_observer(st, first);
  EXPECT_EQ(st.value(), RPO_E_DUPLICATE);
  region.attach_observer(st, twin);
  EXPECT_TRUE(st.is_ok());
  // Must take out the twin and leave first attached; the log below has one "1:" line for each
  // event.
  region.detach_observer(st, twin);

  RPO_VobRgyTagUpdate update;
  update.set_name(S("/vobs/a"));
  update.set_object(RPO_Uuid(fresh_uuid()));
  // A new update is private unless told otherwise, so the empty password is enough throughout this
  // test.
  region.create_tag(st, update, S(""));
  ASSERT_TRUE(st.is_ok());
  region.create_tag(st, update, S(""));
  EXPECT_EQ(st.value(), RPO_E_DUPLICATE) << "taken: nobody is told";
  update.set_comment(S("c"));
  region.modify_tag(st, update, S(""));
  ASSERT_TRUE(st.is_ok());
  region.remove_tag(st, update, S(""));
  ASSERT_TRUE(st.is_ok());
  region.remove_tag(st, update, S(""));
  EXPECT_EQ(st.value(), RPO_E_NOT_FOUND);
  region.flush_cache();
  // Four successful operations times two observers give eight lines. The duplicate create and the
  // second removal add none.
  EXPECT_EQ(
      log, (std::vector<std::string>{"1:created /vobs/a", "2:created /vobs/a", "1:modified /vobs/a",
                                     "2:modified /vobs/a", "1:removed /vobs/a", "2:removed /vobs/a",
                                     "1:flushed", "2:flushed"}));
  region.detach_observer(st, first);
  region.detach_observer(st, second);
  region.detach_observer(st, second);
  EXPECT_EQ(st.value(), RPO_E_NOT_FOUND);
}

TEST_F(VobRegion, ForceRemoveTakesAPublicTagAndTellsTheObservers) {
  GCL_Status st;
  RPO_VobRegion region = read_region(st, "east");
  seed_tag("/vobs/pub", "east", "public");
  RPO_VobRegistryTag tag = tag_of(region, "/vobs/pub");
  std::vector<std::string> log;
  TagRecorder observer(&log);
  region.attach_observer(st, observer);
  region.force_remove_tag(st, tag);
  EXPECT_TRUE(st.is_ok());
  EXPECT_TRUE(sim_test::rgy_entries(RGY_KIND_VOB_TAG).empty());
  // No password is passed and the privilege is not asked about, although a plain removal of a
  // public tag with an empty password is refused.
  EXPECT_EQ(sim_test::calls("mntrpc_chk_tag_priv"), 0);
  EXPECT_EQ(log, std::vector<std::string>{"removed /vobs/pub"});
  region.detach_observer(st, observer);
}

TEST_F(VobRegion, AFlushOnARegionNeverReadMakesTheFactoryAndTellsTheObservers) {
  RPO_VobRegionUpdate seed;
  seed.set_name(S("never"));
  // Commits the name, so the region is built from settled values and not from a pending change. No
  // registry record is involved.
  seed.update();
  RPO_VobRegion region(new RPO_VobRegionRep(seed));
  GCL_Status st;
  std::vector<std::string> log;
  TagRecorder observer(&log);
  region.attach_observer(st, observer);
  region.flush_cache();
  EXPECT_EQ(log, std::vector<std::string>{"flushed"});
  EXPECT_STREQ(region.body()->factory().region_name(), "never");
  // Flushing creates the factory and tells the observers but reads nothing; filling is left to a
  // later lookup.
  EXPECT_EQ(sim_test::calls("rgy_get_entry"), 0);
  region.detach_observer(st, observer);
}

TEST_F(VobRegion, ConversionAndEquality) {
  GCL_Status st;
  RPO_VobRegion east = read_region(st, "east");
  RPO_RegistryEntry entry = east;
  RPO_VobRegion back(st, entry);
  EXPECT_TRUE(st.is_ok());
  // Compares the body pointers: a trip through the general entry type keeps the same body. Further
  // down the bodies are dereferenced, which compares their contents.
  EXPECT_TRUE(back.body() == east.body());

  // A tag passed as a general entry is refused by its kind, and the resulting handle has a null
  // body.
  RPO_RegistryEntry tag_entry = RPO_VobRgyTagUpdate();
  RPO_VobRegion refused(st, tag_entry);
  EXPECT_EQ(st.value(), RPO_E_WRONG_KIND);
  EXPECT_TRUE(refused.body()->is_null());

  RPO_RegistryEntry plain(new RPO_RegionRep);  // a region without its tag side
  RPO_VobRegion also_refused(st, plain);
  EXPECT_EQ(st.value(), RPO_E_WRONG_KIND);

  RPO_VobRegionUpdate other_comment;
  other_comment.set_name(S("east"));
  other_comment.set_comment(S("different"));
  other_comment.update();
  RPO_VobRegion copy(new RPO_VobRegionRep(other_comment));
  // The names match and the comments differ, so this holds because the comment plays no part in
  // equality.
  EXPECT_TRUE(*copy.body() == *east.body());
  EXPECT_TRUE(copy == east);
}

}  // namespace
