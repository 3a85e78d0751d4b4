// The VOB factory, and one scenario across the VOB side: create, tag,
// mount, open, lock with an observer, remove. Every outside call of the
// open VOB is then failed once in turn.
#include <gtest/gtest.h>
#include <limits.h>
#include <sys/stat.h>

#include <algorithm>
#include <functional>

#include "fileutl.h"
#include "rpo_host.h"
#include "rpo_lock.h"
#include "rpo_status_codes.h"
#include "rpo_view_private.h"
#include "rpo_view_tag_list.h"
#include "rpo_vob_factory.h"
#include "rpo_vob_region.h"
#include "rpo_vob_registry.h"
#include "rpo_vob_registry_object.h"
#include "rpo_vob_registry_tag.h"
#include "rpo_vob_rgy_tag_update.h"
#include "rpo_vob_symlink.h"
#include "rpo_vob_tag.h"
#include "sim_test_admin.h"
#include "support/tempdir.h"
#include "vob_test_support.h"

namespace {

using namespace vob_test;

// Gives a field as text, whether it is stored as a uuid or a string. A missing key becomes
// "<absent>", so that it can be told from a field holding empty text.
std::string field(const sim_test::RgyEntry& e, int key) {
  auto f = e.fields.find(key);
  if (f == e.fields.end()) return "<absent>";
  return f->second.is_uuid ? uuid_str(f->second.uuid) : f->second.text;
}

// Fixture that starts without any VOB, so live_vobs() and the registry entries count only what a
// test makes. It provides a registry server named after the test, the host "server" and the region
// kRegion.
class VobFactory : public RpoWorldTest {
 protected:
  void SetUp() override {
    RpoWorldTest::SetUp();
    // A registry body of this test's own: the process keeps one per server.
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    sim_test::set_server_host("srv-" + std::string(info->name()));
    sim_test::set_host("server", sim_test::HostInfo(10, std::string("x")));
    sim_test::add_rgy_entry(RGY_KIND_REGION, sim_test::region_fields(kRegion));
  }
};

TEST_F(VobFactory, TypesGiveTheirAttributesAndFreshIds) {
  // Pairs a VOB type with the attributes text its registry object must carry. Type 0 must have no
  // attributes field at all, not an empty one.
  struct Case {
    int type;
    std::string attributes;
  } cases[] = {{1, "pvob"}, {2, "sumvob"}, {0, "<absent>"}};
  GCL_Status st;
  RPO_VobFactory factory(st);
  ASSERT_TRUE(st.is_ok()) << st.error_message().c_str();
  for (const Case& c : cases) {
    RPO_Vob vob;
    RPO_VobRegistryObject object;
    factory.create(st, c.type, GCL_String("server"), GCL_String("/store/v.vbs"),
                   GCL_String("/net/store/v.vbs"), GCL_String("made by a test"), vob, object);
    ASSERT_TRUE(st.is_ok()) << st.error_message().c_str();
    std::vector<std::string> args = sim_test::last_args("vob_ob_create_fl");
    EXPECT_EQ(args[0], "/net/store/v.vbs");
    EXPECT_EQ(args[1], "server");
    EXPECT_EQ(args[2], "/store/v.vbs");
    EXPECT_NE(args[3], args[4]) << "family and replica differ";
    // Joins arguments 5, 7 and 8 to check all three at once; the last equals the largest 32-bit
    // int. Argument 6, the type, varies by case and is checked on its own.
    EXPECT_EQ(args[5] + args[7] + args[8], "0" "1" "2147483647");
    EXPECT_EQ(args[6], std::to_string(c.type));
    std::string replica = vob.replica_oid().str().c_str();
    EXPECT_EQ(args[4], replica);
    EXPECT_EQ(vob.isa_pvob(), c.type == 1);

    const sim_test::RgyEntry* entry = nullptr;
    // Kept in a local vector because entry points into it and is used after the loop.
    std::vector<sim_test::RgyEntry> entries = sim_test::rgy_entries(RGY_KIND_VOB_OBJECT);
    for (const auto& e : entries)
      if (field(e, RGY_KEY_REPLICA_UUID) == replica) entry = &e;
    ASSERT_NE(entry, nullptr) << c.type;
    EXPECT_EQ(field(*entry, RGY_KEY_FAMILY_UUID), args[3]);
    EXPECT_EQ(field(*entry, RGY_KEY_ATTRIBUTES), c.attributes);
    EXPECT_EQ(field(*entry, RGY_KEY_HOST_PATH), "/store/v.vbs");
    EXPECT_EQ(str(object.uuid().str()), replica);
  }
}

TEST_F(VobFactory, AFailedOpenLeavesTheNullVobAndNoRegistryObject) {
  GCL_Status st;
  RPO_VobFactory factory(st);
  RPO_Vob vob;
  RPO_VobRegistryObject object;
  // This call is made while the new VOB is being opened, after the library has created it. The
  // creation therefore stands, while the handle falls back to the null body.
  sim_test::fail("vob_ob_is_pvob");
  factory.create(st, VOB_VOB_TYPE_ORDINARY, GCL_String("server"), GCL_String("/s"),
                 GCL_String("/g"), GCL_String(""), vob, object);
  EXPECT_EQ(st.value(), sim_test::kPlannedFailure);
  EXPECT_EQ(vob.body(), RPO_VobRep::null_instance());
  EXPECT_TRUE(sim_test::rgy_entries(RGY_KIND_VOB_OBJECT).empty());
  EXPECT_EQ(sim_test::live_vobs(), 1) << "the VOB exists, unregistered";

  // Now the creation itself fails, so the count below must stay at the one VOB left from the first
  // attempt.
  sim_test::fail("vob_ob_create_fl");
  factory.create(st, VOB_VOB_TYPE_ORDINARY, GCL_String("server"), GCL_String("/s"),
                 GCL_String("/g"), GCL_String(""), vob, object);
  EXPECT_EQ(st.value(), sim_test::kPlannedFailure);
  EXPECT_EQ(sim_test::live_vobs(), 1);
}

TEST_F(VobFactory, RemovingAVobWithoutItsRegistryObject) {
  sim_test::VobIds ids = add_vob("/vobs/a");
  // Only the registry objects go. The tag stays, so the selector below can still open the VOB by
  // it.
  for (const auto& e : sim_test::rgy_entries(RGY_KIND_VOB_OBJECT)) sim_test::remove_rgy_entry(e.id);
  GCL_Status st;
  RPO_Vob vob(st, RPO_ObjSelector(st, GCL_String("vob:/vobs/a")));
  RPO_VobFactory factory(st);
  factory.remove(st, vob);
  // The missing registry object is reported, yet it does not hold up the deletion: the VOB is gone
  // although the status is an error.
  EXPECT_EQ(st.value(), RPO_E_NOT_FOUND);
  EXPECT_TRUE(sim_test::vob_facts(ids.replica)->deleted);
  EXPECT_EQ(vob.handle(), nullptr) << "the library nulled the body's field";
}

TEST_F(VobFactory, EndToEnd) {
  GCL_Status st;
  RPO_VobRegistry registry(st);
  ASSERT_TRUE(st.is_ok());
  // The factory works on the registry opened here, so the region taken from that registry later
  // can tag the object the factory records.
  RPO_VobFactory factory(st, registry);
  RPO_Vob created;
  RPO_VobRegistryObject object;
  // A storage directory the stand-in locates: this host, and the directory
  // as one path for this host and for the others.
  velo_test::TempDir store;
  char host[256], local[PATH_MAX], global[PATH_MAX];
  // Locates the directory, not the storage path inside it. The expected arguments are then each
  // form of the directory plus the leaf, such as global + "/e2e.vbs".
  ASSERT_EQ(fileutl_path_locate(store.path().c_str(), host, sizeof host, local, sizeof local,
                                global, sizeof global),
            0);
  // The located host depends on the machine running the test, so it has to be made known beside
  // the fixture's "server".
  sim_test::set_host(host, sim_test::HostInfo(10, std::string("x")));
  // The short form of create takes one storage path and derives the host and both the host-local
  // and the global path from it.
  factory.create(st, VOB_VOB_TYPE_ORDINARY, GCL_String(store.file("e2e.vbs").c_str()),
                 GCL_String("end to end"), created, object);
  ASSERT_TRUE(st.is_ok()) << st.error_message().c_str();
  std::vector<std::string> args = sim_test::last_args("vob_ob_create_fl");
  EXPECT_EQ(args[0], std::string(global) + "/e2e.vbs");
  EXPECT_EQ(args[1], host);
  EXPECT_EQ(args[2], std::string(local) + "/e2e.vbs");
  std::vector<sim_test::RgyEntry> objects = sim_test::rgy_entries(RGY_KIND_VOB_OBJECT);
  ASSERT_EQ(objects.size(), 1u);
  EXPECT_EQ(field(objects[0], RGY_KEY_HOST), host);
  EXPECT_EQ(field(objects[0], RGY_KEY_HOST_PATH), std::string(local) + "/e2e.vbs");

  RPO_VobRegion region;
  registry.region(st, GCL_String(kRegion), region, true);
  ASSERT_TRUE(st.is_ok()) << st.error_message().c_str();
  RPO_VobRgyTagUpdate update;
  update.set_name(GCL_String("/vobs/e2e"));
  // Ties the new tag to the VOB through the registry object that create filled in, which is why
  // the VOB has to be created before its tag.
  update.set_object(object);
  update.set_region_name(GCL_String(kRegion));
  region.create_tag(st, update, GCL_String(""));
  ASSERT_TRUE(st.is_ok()) << st.error_message().c_str();

  // Looks the tag up by name, so it can only come after create_tag. The VOB is then mounted before
  // it is opened.
  RPO_VobTag tag(st, GCL_String("/vobs/e2e"));
  ASSERT_TRUE(st.is_ok()) << st.error_message().c_str();
  tag.mount(st);
  ASSERT_TRUE(st.is_ok()) << st.error_message().c_str();
  RPO_Vob vob(st, tag);
  ASSERT_TRUE(st.is_ok()) << st.error_message().c_str();
  // Handles got by different routes must compare equal: from the factory, from the mounted tag
  // and, below, from the registry's tag.
  EXPECT_TRUE(vob == created);
  RPO_VobRegistryTag registry_tag;
  region.tag(st, GCL_String("/vobs/e2e"), registry_tag, true);
  ASSERT_TRUE(st.is_ok()) << st.error_message().c_str();
  RPO_Vob by_registry_tag(st, registry_tag);
  EXPECT_TRUE(st.is_ok()) << st.error_message().c_str();
  EXPECT_TRUE(by_registry_tag == vob);

  std::vector<std::string> log;
  Recorder watcher(&log, "w");
  {
    // Lives to the end of this block only, so the removal further down runs without it.
    Attached attached(watcher);
    vob.lock(st, RPO_Lock(), false);
    ASSERT_TRUE(st.is_ok());
    vob.unlock(st, GCL_String("over"));
    ASSERT_TRUE(st.is_ok());
  }
  // One line for the lock and one for the unlock.
  EXPECT_EQ(log.size(), 2u);

  // One call has to undo everything built above: the mount, the tag, the registry object and the
  // VOB itself.
  factory.remove(st, vob);
  ASSERT_TRUE(st.is_ok()) << st.error_message().c_str();
  EXPECT_TRUE(sim_test::rgy_entries(RGY_KIND_VOB_OBJECT).empty());
  EXPECT_TRUE(sim_test::rgy_entries(RGY_KIND_VOB_TAG).empty());
  EXPECT_FALSE(sim_test::is_mounted("/vobs/e2e"));
  EXPECT_EQ(sim_test::live_vobs(), 0);
}

// A storage directory that cannot be located still reaches the library:
// no host, and both paths the leaf below the root.
TEST_F(VobFactory, AStorageDirectoryThatCannotBeLocatedGivesRootedPaths) {
  GCL_Status st;
  RPO_VobFactory factory(st);
  ASSERT_TRUE(st.is_ok()) << st.error_message().c_str();
  sim_test::fail("fileutl_path_locate");
  RPO_Vob vob;
  RPO_VobRegistryObject object;
  factory.create(st, VOB_VOB_TYPE_ORDINARY, GCL_String("/nowhere/lost.vbs"), GCL_String("lost"),
                 vob, object);
  // The status is left unchecked; what counts is that the library was called exactly once.
  // Asserting it also guards the argument indexes below.
  ASSERT_EQ(sim_test::calls("vob_ob_create_fl"), 1);
  std::vector<std::string> args = sim_test::last_args("vob_ob_create_fl");
  // The directory part is lost and only the leaf is kept: "/nowhere/lost.vbs" becomes "/lost.vbs",
  // in this argument and in the host-local one.
  EXPECT_EQ(args[0], "/lost.vbs");
  EXPECT_EQ(args[1], "");
  EXPECT_EQ(args[2], "/lost.vbs");
}

// Every outside call of the open VOB fails once: its error comes back,
// nothing is left live (the fixture checks) and nothing crashes.
TEST_F(VobFactory, EachVobAndViewCallFailsCleanly) {
  const char* calls[] = {
      "vob_resolve_vob", "vob_ob_get_wk_obj", "vob_ob_get_replica_oid", "vob_ob_is_pvob",
      "vob_ob_get_mount_dir_pname", "vob_obj_find_eventh", "vob_ob_is_replicated",
      "vob_obj_lock", "vob_obj_unlock", "vob_ob_is_locked", "vob_obj_get_lock",
      "vob_ob_get_vob_owner_sid", "vob_ob_protectvob_scan", "vob_ob_protectvob",
      "vob_ob_next_views", "vob_ob_view_to_uuid", "vob_obj_get_mtype", "vob_slink_get_text",
      "vob_obj_to_pname_flags", "vob_ob_vob_oid_to_vobh", "vob_ob_register_replica",
      "view_get_xstat", "vob_ob_create_fl", "vob_ob_delete_user"};
  sim_test::set_accounts({{"alice", 1001, 2001, "Alice", "/home/alice"}}, {{"staff", 2001}});
  for (const char* call : calls) {
    // VOBs and views are named after the call under test, so the rounds do not collide with what
    // earlier ones left behind.
    sim_test::VobIds ids = add_vob(std::string("/vobs/") + call);
    credutl_sid_s user, group;
    sysutl_uid_to_usid(1001, &user);
    sysutl_gid_to_gsid(2001, &group);
    sim_test::set_vob_owner(ids.replica, {user, group, {group}});
    sim_test::VobLock locked;
    // The VOB starts out locked so that lock_info has a record to fetch and unlock can succeed.
    // The steps below therefore run lock_info, unlock and then lock.
    locked.locked = true;
    sim_test::set_vob_lock(ids.replica, locked);
    add_view(std::string("view-") + call);
    sim_test::add_vob_view(ids.replica, add_view(std::string("w-") + call).uuid);
    uint32_t link = sim_test::add_vob_object(ids.replica, VOB_MTYPE_SYMLINK,
                                             std::string("/vobs/") + call + "/l", "t");
    // Armed only after the set-up above, so the fault is spent on one of the steps below and not
    // on building the scene.
    sim_test::fail(call);

    std::vector<int> codes;
    // Each step reuses st, so its value is saved before the next step can overwrite it.
    auto note = [&codes](const GCL_Status& s) { codes.push_back(s.value()); };
    GCL_Status st;
    // No step stops the round. When opening fails, the remaining steps still run on that handle,
    // which is how the test shows that they cope with it.
    RPO_Vob vob(st, RPO_ObjSelector(st, GCL_String((std::string("vob:/vobs/") + call).c_str())));
    note(st);
    // The VOB is opened by selector, by VOB oid and by replica oid, because each route may use
    // different library calls.
    RPO_Vob by_oid(st, RPO_ObjectId(ids.vob_oid), RPO_Vob::VOB_OID);
    note(st);
    RPO_Vob by_replica(st, RPO_ObjectId(RPO_Uuid(ids.replica)), RPO_Vob::REPLICA_OID);
    note(st);
    GCL_String text;
    vob.mount_pathname(st, text);
    note(st);
    RPO_Event event;
    vob.creation_event(st, event);
    note(st);
    vob.is_replicated(st);
    note(st);
    RPO_Lock lock;
    vob.lock_info(st, lock);
    note(st);
    vob.unlock(st, GCL_String(""));
    note(st);
    vob.lock(st, lock, false);
    note(st);
    GCL_Credentials rights;
    vob.access_rights(st, rights);
    note(st);
    vob.set_access_rights(st, rights);
    note(st);
    RPO_ViewTagList views(32);
    // view_list keeps whatever status it is given, so without this reset an earlier failure would
    // be noted again as its own.
    st.set(0);
    vob.view_list(st, views);
    note(st);
    RPO_VobSymlink symlink(st, vob, link);
    note(st);
    symlink.target(st, text);
    note(st);
    symlink.name(st, RPO_ViewTag(st, GCL_String((std::string("view-") + call).c_str())), text);
    note(st);
    std::string dir = view_dir(std::string("view-") + call);
    // The view's storage directory has to exist on disk before it is opened as a private view. Its
    // name is new in each round, so mkdir must succeed.
    ASSERT_EQ(mkdir(dir.c_str(), 0755), 0);
    RPO_ViewPrivate vp(st, RPO_ObjSelector(st, GCL_String(dir.c_str())));
    note(st);
    tbs_fstat_db_s status;
    vp.get_fstat(st, status);
    note(st);
    RPO_VobFactory factory(st);
    RPO_VobRegistryObject object;
    RPO_Vob made;
    factory.create(st, VOB_VOB_TYPE_ORDINARY, GCL_String("server"), GCL_String("/s"),
                   GCL_String("/g"), GCL_String(""), made, object);
    note(st);
    // Removal comes last because the steps before it need the VOB.
    factory.remove(st, vob);
    note(st);
    // A view that cannot be named is reported as 1055.
    int expected = std::string(call) == "vob_ob_view_to_uuid" ? RPO_E_BAD_OBJECT : sim_test::kPlannedFailure;
    // The error may surface in any of the steps, so only its presence is required. A listed call
    // that no step makes leaves its fault unspent and fails here too.
    EXPECT_NE(std::find(codes.begin(), codes.end(), expected), codes.end())
        << call << " failed nowhere";
    // Drops a fault that was never reached, which would otherwise hit the set-up of the next
    // round.
    sim_test::clear_faults();
  }
}

}  // namespace

namespace {

// A registry that cannot record the new VOB: the VOB stays made and open in
// the caller's handle, unregistered, and the object argument keeps what it
// held, with the registry's failure in the status.
TEST_F(VobFactory, ARegistryThatCannotRecordTheVobLeavesItOpenAndUnregistered) {
  struct Case {
    const char* what;
    const char* call;  // failed from the factory's set-up on
    int code;
    // True means the fault is armed before the factory is constructed and so hits its constructor;
    // false means it is armed afterwards and hits create.
    bool at_setup;
  } cases[] = {
      {"the entry is refused", "rgy_add_entry", sim_test::kTestFaultA, false},
      {"a field cannot be written", "rgy_setstring_in_entry", RGY_E_FIELD, false},
      {"no registry server", "rgy_get_server_host", RGY_E_NO_SERVER, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.at_setup) sim_test::fail(c.call, 1, c.code);
    GCL_Status made;
    RPO_VobFactory factory(made);
    // A factory whose construction failed is still used below: it must make the VOB even though it
    // has no registry to record it in.
    EXPECT_EQ(made.is_ok(), !c.at_setup);
    if (!c.at_setup) sim_test::fail(c.call, 1, c.code, "registry says no\n");
    RPO_Vob vob;
    RPO_VobRegistryObject object;
    // Remembers the body so that the check below can tell an untouched object from one given a
    // new, equally empty body.
    const GCL_Body* held = object.body();
    // VOBs made by earlier cases stay live, so the check is for one more than before, not for a
    // fixed number.
    long vobs = sim_test::live_vobs();
    GCL_Status st;
    factory.create(st, VOB_VOB_TYPE_PVOB, GCL_String("server"), GCL_String("/s.vbs"),
                   GCL_String("/g.vbs"), GCL_String(""), vob, object);
    // Cleared before the checks, because a failing ASSERT leaves the test at once and would skip a
    // later clean-up.
    sim_test::clear_faults();
    // Without a registry from the start, create reports the general RPO_E_FAILED, not the server
    // error that struck the constructor. In the other cases the registry's own code comes through.
    EXPECT_EQ(st.value(), c.at_setup ? RPO_E_FAILED : c.code);
    EXPECT_EQ(sim_test::live_vobs(), vobs + 1) << "the VOB was made";
    ASSERT_NE(vob.handle(), nullptr) << "and is open in the handle";
    EXPECT_EQ(str(vob.replica_oid().str()), sim_test::last_args("vob_ob_create_fl").at(4));
    EXPECT_EQ(object.body(), held) << "the object argument is untouched";
    EXPECT_TRUE(sim_test::rgy_entries(RGY_KIND_VOB_OBJECT).empty());
  }
}

}  // namespace
