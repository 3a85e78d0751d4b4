// VOB registry tags: a bad mount-options field must not lose the tag, and
// the mount client is asked whether a tag is mounted only when no answer is
// recorded or the caller wants a fresh one, or a busy caller floods it.
#include "rpo_vob_registry_tag.h"

#include <gtest/gtest.h>

#include <sstream>

#include "libobj/rpo/rpo_test.h"
#include "mntrpc.h"
#include "registry_test_support.h"
#include "rpo_msg_tables.h"
#include "rpo_region.h"
#include "rpo_rgy_factory.h"
#include "rpo_status_codes.h"
#include "rpo_vob_registry_tag_list.h"

namespace {

using rgy_test_support::fields_of;
using rgy_test_support::fresh_uuid;
using rgy_test_support::Record;

// Tests a VOB tag on its own: reading it from a registry record, writing it back, converting it,
// dumping it, and asking whether it is mounted. Tags are read from records built by the fixture,
// so a test can drop or spoil a field first. The mounted tests count calls to the mount check to
// see whether an answer was recorded or fetched. Handles copied from one another share that
// answer, and the default region is set to east because it decides whether the mount check is made
// at all.
class VobRegistryTag : public RpoTest {
 protected:
  void SetUp() override {
    RpoTest::SetUp();
    sim_test::set_default_region("east");
  }
  // The seeded entry stays in the registry after the read, so a test that reads several tags also
  // leaves several entries.
  RPO_VobRegistryTag read(GCL_Status& st, const sim_test::RgyFields& fields) {
    Record record(sim_test::add_rgy_entry(RGY_KIND_VOB_TAG, fields));
    return RPO_VobRegistryTag(st, record.get());
  }
  sim_test::RgyFields fields(const char* name = "/vobs/a", const char* region = "east",
                             const char* access = "public", const char* options = "") {
    // Each call draws a new uuid and overwrites the last one, so a test that needs an earlier
    // tag's uuid has to save it before calling again.
    replica_ = fresh_uuid();
    return sim_test::vob_tag_fields(name, region, replica_, "server", "", access, options);
  }
  tbs_uuid_s replica_{};
};

TEST_F(VobRegistryTag, ReadsTheMountFieldsAndTheObjectUuid) {
  GCL_Status st;
  RPO_VobRegistryTag tag = read(st, fields());
  ASSERT_TRUE(st.is_ok()) << st.error_message().c_str();
  EXPECT_TRUE(tag.mount_access().is_public());
  EXPECT_TRUE(tag.uuid() == RPO_Uuid(replica_));
  EXPECT_EQ(tag.kind(), RGY_KIND_VOB_TAG);
  RPO_RegistryEntryKey key = tag.key();
  EXPECT_EQ(key.key(), RGY_KEY_NAME);
  EXPECT_STREQ(key.value().c_str(), "/vobs/a");
  // The name alone is not the full key: the object's uuid, as text, is the second half.
  EXPECT_EQ(key.secondary_key(), RGY_KEY_REPLICA_UUID);
  EXPECT_STREQ(key.secondary_value().c_str(), RPO_Uuid(replica_).str().c_str());
  EXPECT_FALSE(tag.body()->is_null());
  EXPECT_TRUE(RPO_VobRegistryTag().body()->is_null());
}

TEST_F(VobRegistryTag, UnparsableOptionsKeepTheTagAndNameIt) {
  GCL_Status st;
  RPO_VobRegistryTag tag = read(st, fields("/vobs/bad", "east", "public", "bogus"));
  EXPECT_EQ(st.value(), RPO_E_FAILED);
  std::string messages = st.error_message().c_str();
  EXPECT_NE(messages.find("Bad data in registry entry for VOB registry tag \"/vobs/bad\".\n"),
            std::string::npos);
  EXPECT_STREQ(tag.name().c_str(), "/vobs/bad");
  EXPECT_TRUE(tag.mount_access().is_public());
  // The access was already read when the options failed to parse, and the uuid had not been taken
  // yet, so one is kept and the other is null.
  EXPECT_TRUE(tag.uuid().is_null());
  bool printed = false;
  for (const auto& row : rpo_test::printed_rows(_rpo_registry_rpo_msg_table))
    printed = printed || (row.position == RPO_REGISTRY_MSG_BAD_RGY_TAG_DATA && row.kind == 6);
  EXPECT_TRUE(printed);
}

TEST_F(VobRegistryTag, MissingFields) {
  struct {
    int32_t missing;
    int code;
    // Whether the failed read leaves the tag without its name. A missing mount field keeps the
    // name, while a missing uuid or region loses it.
    bool cleared;
  } cases[] = {{RGY_KEY_MOUNT_ACCESS, RPO_E_NOT_FOUND, false},
               {RGY_KEY_MOUNT_OPTIONS, RPO_E_NOT_FOUND, false},
               {RGY_KEY_REPLICA_UUID, RPO_E_NOT_FOUND, true},
               {RGY_KEY_REGION, RPO_E_NOT_FOUND, true}};
  for (const auto& c : cases) {
    sim_test::RgyFields f = fields();
    f.erase(c.missing);
    GCL_Status st;
    RPO_VobRegistryTag tag = read(st, f);
    EXPECT_EQ(st.value(), c.code) << c.missing;
    EXPECT_EQ(tag.name().length() == 0, c.cleared) << c.missing;
    EXPECT_TRUE(tag.uuid().is_null());
  }
}

TEST_F(VobRegistryTag, WritesEveryFieldAndAnEmptyOptionsText) {
  GCL_Status st;
  RPO_VobRegistryTag tag = read(st, fields("/vobs/a", "east", "private", ""));
  ASSERT_TRUE(st.is_ok());
  RPO_RgyEntryInfo info(st, RGY_KIND_VOB_TAG);
  tag.rgy_entry_info(st, info);
  ASSERT_TRUE(st.is_ok());
  auto written = fields_of(info);
  EXPECT_EQ(written[RGY_KEY_MOUNT_OPTIONS], "");
  EXPECT_EQ(written[RGY_KEY_MOUNT_ACCESS], "private");
  EXPECT_EQ(written[RGY_KEY_REPLICA_UUID], RPO_Uuid(replica_).str().c_str());
  EXPECT_EQ(written[RGY_KEY_GLOBAL_PATH], "<no-gpath>");
  tbs_uuid_s uuid;
  // The uuid can be read back in its native form as well as the text form compared above.
  EXPECT_EQ(rgy_getuuid_from_entry_fast(info, RGY_KEY_REPLICA_UUID, &uuid), 0);

  for (long nth = 1; nth <= 2; ++nth) {  // key 6, then key 7
    // A new record for each pass, because a failed write leaves the record null.
    RPO_RgyEntryInfo again(st, RGY_KIND_VOB_TAG);
    // The passes fail the sixth and then the seventh string written, so the record is already
    // partly filled when the failure comes.
    sim_test::fail("rgy_setstring_in_entry", 5 + nth, RGY_E_FIELD);
    tag.rgy_entry_info(st, again);
    EXPECT_EQ(st.value(), RGY_E_FIELD);
    EXPECT_TRUE(again.is_null());
    sim_test::clear_faults();
  }
}

TEST_F(VobRegistryTag, ConversionChecksTheKind) {
  GCL_Status st;
  RPO_VobRegistryTag tag = read(st, fields());
  RPO_RegistryEntry entry = tag;
  RPO_VobRegistryTag same(st, entry);
  EXPECT_TRUE(st.is_ok());
  // The same body pointer: converting to the general entry and back makes no copy.
  EXPECT_EQ(same.body(), tag.body());

  Record region(sim_test::add_rgy_entry(RGY_KIND_REGION, sim_test::region_fields("east")));
  RPO_Region r(new RPO_RegionRep(st, region.get()));
  // A region passed as a general entry is refused, and the handle is left with a null body.
  RPO_VobRegistryTag wrong(st, r);
  EXPECT_EQ(st.value(), RPO_E_FAILED);
  EXPECT_TRUE(wrong.body()->is_null());
}

TEST_F(VobRegistryTag, MountedAnswerIsAskedOnlyWhenNeeded) {
  GCL_Status st;
  RPO_VobRegistryTag tag = read(st, fields());
  sim_test::set_mounted("/vobs/a", true);
  // Passing true allows a recorded answer. The first question finds none and asks the mount
  // client, and the second is answered from the record, so the count is 1.
  EXPECT_TRUE(tag.is_mounted(true));
  EXPECT_TRUE(tag.is_mounted(true));
  EXPECT_EQ(sim_test::calls("vob_utl_is_mounted_vob_pname"), 1);
  sim_test::set_mounted("/vobs/a", false);  // behind the library's back
  // Still true although the mount is gone, because the recorded answer is used; passing false on
  // the next line forces a fresh check and brings the count to 2.
  EXPECT_TRUE(tag.is_mounted(true));
  EXPECT_FALSE(tag.is_mounted(false));
  EXPECT_EQ(sim_test::calls("vob_utl_is_mounted_vob_pname"), 2);

  RPO_VobRegistryTag elsewhere = read(st, fields("/vobs/w", "west"));
  sim_test::set_mounted("/vobs/w", true);
  // The tag belongs to west and the default region is east, so the answer is false without asking
  // the mount client, even though the path is mounted.
  EXPECT_FALSE(elsewhere.is_mounted(false));
  EXPECT_EQ(sim_test::calls("vob_utl_is_mounted_vob_pname"), 2);

  // When the default region cannot be read the answer is false, and the failure is not logged as
  // an internal error.
  sim_test::fail("rgy_get_default_region", 1, 5555, "no region\n");
  EXPECT_FALSE(tag.is_mounted(false));
  EXPECT_TRUE(sim_test::internal_errors().empty());
}

// A lookup that failed is no answer: the next question that may use a
// recorded answer asks again, also after a mount recorded one.
TEST_F(VobRegistryTag, AFailedMountedCheckRecordsNothing) {
  GCL_Status st;
  RPO_VobRegistryTag tag = read(st, fields());
  sim_test::set_mounted("/vobs/a", true);
  // The first pass fails with nothing recorded. The second has the answer recorded by the mount,
  // so it passes false to force the check that then fails.
  for (bool mounted_first : {false, true}) {
    if (mounted_first) tag.mount(st);
    sim_test::fail("rgy_get_default_region", 1, 5555, "no region\n");
    EXPECT_FALSE(tag.is_mounted(!mounted_first)) << mounted_first;
    // Counted after the failure. One more call below shows that the recorded answer was dropped
    // and the client asked again.
    long tests = sim_test::calls("vob_utl_is_mounted_vob_pname");
    EXPECT_TRUE(tag.is_mounted(true)) << mounted_first;
    EXPECT_EQ(sim_test::calls("vob_utl_is_mounted_vob_pname"), tests + 1) << mounted_first;
  }
}

TEST_F(VobRegistryTag, MountAndUnmountRecordTheAnswer) {
  GCL_Status st;
  RPO_VobRegistryTag tag = read(st, fields());
  // Shares its body with tag, so the answers recorded by mounting and unmounting through tag are
  // visible here.
  RPO_VobRegistryTag copy = tag;
  tag.mount(st);
  ASSERT_TRUE(st.is_ok());
  EXPECT_TRUE(sim_test::is_mounted("/vobs/a"));
  EXPECT_EQ(sim_test::last_args("mntrpc_mount_tag"), (std::vector<std::string>{"/vobs/a", "", ""}));
  EXPECT_TRUE(copy.is_mounted(true));
  // Mounting recorded the answer itself, so no mount check was needed.
  EXPECT_EQ(sim_test::calls("vob_utl_is_mounted_vob_pname"), 0);
  tag.umount(st);
  EXPECT_TRUE(st.is_ok());
  EXPECT_FALSE(copy.is_mounted(true));
  tag.umount(st);  // not mounted any more: the answer stays
  EXPECT_EQ(st.value(), MNTRPC_E_NOT_MOUNTED);
  sim_test::fail("mntrpc_mount_tag", 1, 6666);
  tag.mount(st);
  EXPECT_EQ(st.value(), 6666);
  // The failed mount must not record true; the false left by the unmount still stands.
  EXPECT_FALSE(tag.is_mounted(true));
  EXPECT_EQ(sim_test::calls("vob_utl_is_mounted_vob_pname"), 0);
}

TEST_F(VobRegistryTag, OutputOfTheMountedTestIsLogged) {
  GCL_Status st;
  RPO_VobRegistryTag tag = read(st, fields());
  sim_test::set_mounted("/vobs/a", true);
  sim_test::set_mounted_test_print("stale handle\n");
  // Text printed during the check does not change the answer. It is caught and logged as one
  // internal error.
  EXPECT_TRUE(tag.is_mounted(false));
  const auto& log = sim_test::internal_errors();
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0].table, &_rpo_registry_rpo_msg_table);
  EXPECT_EQ(log[0].position, RPO_REGISTRY_MSG_UNEXPECTED_MOUNT_CHECK_OUTPUT);
  EXPECT_EQ(log[0].text,
            "Unexpected output message caught in call to vob_utl_is_mounted_vob_pname.\n"
            "Error message:\nstale handle\n");
}

TEST_F(VobRegistryTag, UpdateKeepsTheMountedAnswer) {
  GCL_Status st;
  RPO_VobRegistryTag a = read(st, fields("/vobs/a", "east", "private"));
  RPO_VobRegistryTag b = read(st, fields("/vobs/b", "east", "public", "ro"));
  a.mount(st);
  // Takes over the name, access and other registry values from b, but keeps the mounted answer
  // that a recorded when it was mounted.
  a.update(b);
  EXPECT_STREQ(a.name().c_str(), "/vobs/b");
  EXPECT_TRUE(a.mount_access().is_public());
  EXPECT_TRUE(a.is_mounted(true));
  RPO_VobRegistryTag copy(new RPO_VobRegistryTagRep(a));
  EXPECT_TRUE(copy.uuid() == a.uuid());
  std::ostringstream os;
  copy.body()->insert(os);
  EXPECT_NE(os.str().find("Mount Access:  public\n"), std::string::npos);
  EXPECT_NE(os.str().find("Tag Name:    /vobs/b\n"), std::string::npos);
  RPO_VobRegistryTagList list(128);
  list.Append(copy);
  EXPECT_EQ(list.Length(), 1u);
}

// The tags of one region, cached nowhere: only the add is used.
class TagAdder : public RPO_RgyFactory {
 public:
  TagAdder() : RPO_RgyFactory(RGY_KIND_VOB_TAG, RGY_KEY_NAME) {}
  void clear_cache() override {}
  // This and the cache overrides below do nothing but report success, so the outcome of an add
  // depends on the registry checks alone.
  void construct_entry(GCL_Status& st, rgy_entry_h_t_struct* const&, RPO_RegistryEntry&) override {
    st.set_ok();
  }
  void add_cache_entry(GCL_Status& st, const RPO_RegistryEntry&) override { st.set_ok(); }
  void remove_cache_entry(GCL_Status& st, const RPO_RegistryEntry&) override { st.set_ok(); }
  // The duplicate lookup is limited to this region; the name shows up among the arguments checked
  // below.
  const char* region_name() const override { return "east"; }
};

TEST_F(VobRegistryTag, AddRefusesATakenNameOrObjectInTheRegion) {
  GCL_Status st;
  RPO_VobRegistryTag existing = read(st, fields("/vobs/a"));
  // Saved now, because the next call to fields() replaces the fixture's uuid.
  tbs_uuid_s used = replica_;
  const uint64_t kept = sim_test::rgy_entries(RGY_KIND_VOB_TAG).back().id;
  RPO_VobRegistryTag other_object = read(st, fields("/vobs/a"));  // same name, new uuid
  sim_test::RgyFields same_object = fields("/vobs/new");
  // A free name with an object that is already in use, to reach the second duplicate check.
  same_object[RGY_KEY_REPLICA_UUID] = sim_test::rgy_uuid(used);
  RPO_VobRegistryTag renamed = read(st, same_object);
  RPO_VobRegistryTag fresh = read(st, fields("/vobs/new"));
  // The bodies above were read from entries the registry does not keep.
  for (const auto& e : sim_test::rgy_entries(RGY_KIND_VOB_TAG))
    if (e.id != kept) sim_test::remove_rgy_entry(e.id);
  ASSERT_EQ(sim_test::rgy_entries(RGY_KIND_VOB_TAG).size(), 1u);

  TagAdder adder;
  adder.add_registry_entry(st, other_object);
  EXPECT_EQ(st.value(), RPO_E_DUPLICATE);
  adder.add_registry_entry(st, renamed);
  EXPECT_EQ(st.value(), RPO_E_DUPLICATE);
  // The last lookup was by the object's uuid within east: the new name was free, so the refusal
  // came from the object.
  EXPECT_EQ(sim_test::last_args("rgy_findbystring_entry"),
            (std::vector<std::string>{"3", "east", "16", RPO_Uuid(used).str().c_str(), "1"}));
  EXPECT_EQ(sim_test::calls("rgy_add_entry"), 0);
  // Both the name and the uuid are unused, so this is the one add that reaches the registry.
  adder.add_registry_entry(st, fresh);
  EXPECT_TRUE(st.is_ok());
  auto tags = sim_test::rgy_entries(RGY_KIND_VOB_TAG);
  ASSERT_EQ(tags.size(), 2u);
  EXPECT_TRUE(tags[1].fields.at(RGY_KEY_REPLICA_UUID).is_uuid);
  // at() throws when a field is absent, so this also shows that the empty options were written and
  // not left out.
  EXPECT_EQ(tags[1].fields.at(RGY_KEY_MOUNT_OPTIONS).text, "");
}

// The labelled lines of a dump, in order, without their indentation.
std::vector<std::string> labelled_lines(const std::string& dump) {
  std::vector<std::string> out;
  std::istringstream in(dump);
  std::string line;
  while (std::getline(in, line)) {
    // Strips leading spaces only, so "  Host:        server" becomes "Host:        server" with
    // its inner padding kept. Blank lines and lines without a colon are dropped.
    size_t start = line.find_first_not_of(' ');
    if (start != std::string::npos && line.find(':') != std::string::npos)
      out.push_back(line.substr(start));
  }
  return out;
}

TEST_F(VobRegistryTag, DumpLabels) {
  GCL_Status st;
  sim_test::RgyFields f = fields("/vobs/a", "east", "public", "");
  f[RGY_KEY_GLOBAL_PATH] = sim_test::rgy_text("/net/g");
  f[RGY_KEY_COMMENT] = sim_test::rgy_text("c");
  RPO_VobRegistryTag tag = read(st, f);
  std::ostringstream os;
  tag.body()->insert(os);
  std::vector<std::string> lines = labelled_lines(os.str());
  // Stops the test if the dump is too short, since the code below takes the first eight lines and
  // then reads the ninth.
  ASSERT_GE(lines.size(), 9u);
  // The mount options print their own block after their label.
  std::vector<std::string> head(lines.begin(), lines.begin() + 8);
  // The count is 1 because a single handle holds the body; copying the tag before the dump would
  // change this line.
  EXPECT_EQ(head,
            (std::vector<std::string>{
                "Reference Count: 1", "UUID: " + std::string(RPO_Uuid(replica_).str().c_str()),
                "Tag Name:    /vobs/a", "Host:        server", "Global Path: /net/g",
                "Region:      east", "Comment:     c", "Mount Access:  public"}));
  // The label with its colon and space is 15 characters long; what follows it is left unchecked.
  EXPECT_EQ(lines[8].substr(0, 15), "Mount Options: ");
}

TEST_F(VobRegistryTag, FaultsLeaveNothingLive) {
  for (const char* call :
       {"rgy_getstring_from_entry_const", "rgy_getuuid_from_entry_fast", "rgy_get_default_region",
        "mntrpc_mount_tag", "mntrpc_umount_tag", "vob_utl_is_mounted_vob_pname", "rgy_create_entry",
        "rgy_setuuid_in_entry"}) {
    // From the first call on, every call of this one function fails until the faults are cleared,
    // and the steps below carry on whatever the status says.
    sim_test::fail(call, 1, 7777, "planned\n", sim_test::kForever);
    GCL_Status st;
    RPO_VobRegistryTag tag = read(st, fields());
    tag.mount(st);
    tag.is_mounted(false);
    tag.umount(st);
    RPO_RgyEntryInfo info(st, RGY_KIND_VOB_TAG);
    // When creating the record is the failing call there is nothing to fill, so the write is
    // skipped.
    if (!info.is_null()) tag.rgy_entry_info(st, info);
    // Cleared on each pass so that one function fails at a time; the tag and record are destroyed
    // after this, with no failures planned.
    sim_test::clear_faults();
  }
}

}  // namespace
