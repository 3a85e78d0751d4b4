// Tests of RPO_VobRgyObjFactory and RPO_VobRegistryObject.
// VOB registry objects and their factory: found by the text of the replica
// uuid, a replica change refused, and the tags that name an object.
#include "rpo_vob_rgy_obj_factory.h"

#include <gtest/gtest.h>

#include <sstream>

#include "cached_registry_support.h"
#include "libobj/rpo/rpo_test.h"
#include "rpo_status_codes.h"

namespace {

using cached_test::field_of;
using cached_test::fresh_uuid;
using cached_test::seed_object;
using cached_test::seed_tag;
using cached_test::world_entry;

using rpo_test::S;

// Each test gets a factory of its own, so its cache starts unfilled and the first find is the one
// that reads the registry.
class ObjFactory : public RpoTest {
 protected:
  RPO_VobRgyObjFactory factory;
  GCL_Status st;
  // Failure shows in st and not in the returned handle. With ask left false, an object missing
  // from a filled cache is reported as not found even if the registry has it by now.
  RPO_VobRegistryObject find(const tbs_uuid_s& uuid, bool ask = false) {
    RPO_VobRegistryObject object;
    factory.find(st, RPO_Uuid(uuid), object, ask);
    return object;
  }
};

TEST_F(ObjFactory, ACopyRereadsTheRegistryAnAssignedFactoryKeepsTheFlag) {
  tbs_uuid_s a = fresh_uuid();
  seed_object(a);
  RPO_VobRegistryObject object = find(a);
  ASSERT_TRUE(st.is_ok()) << st.error_message().c_str();
  // The factory has to have been read by this point, so that the helper compares copies of a
  // filled cache and not of an empty one.
  cached_test::expect_copies_of_a_read_factory(factory, RPO_Uuid(a), object);
}

TEST_F(ObjFactory, FindByUuidAndTheCacheAgainstTheWorld) {
  tbs_uuid_s a = fresh_uuid(), family = fresh_uuid();
  seed_object(a, family);
  RPO_VobRegistryObject object = find(a);
  ASSERT_TRUE(st.is_ok()) << st.error_message().c_str();
  EXPECT_TRUE(object.family_uuid() == RPO_Uuid(family));
  EXPECT_STREQ(object.hpath().c_str(), "/hpath");

  // This object is seeded after the first find filled the cache. The lookup without asking misses
  // it, and the one that asks goes to the registry by name of key.
  tbs_uuid_s late = fresh_uuid();
  seed_object(late);
  find(late, false);
  EXPECT_EQ(st.value(), RPO_E_NOT_FOUND);
  find(late, true);
  EXPECT_TRUE(st.is_ok());
  // Arguments 2 and 3 are the key and the text searched for, so the lookup runs on the printed
  // form of the replica uuid.
  auto args = sim_test::last_args("rgy_findbystring_entry");
  EXPECT_EQ(args[2], std::to_string(RGY_KEY_REPLICA_UUID));
  EXPECT_EQ(args[3], RPO_Uuid(late).str().c_str());
}

TEST_F(ObjFactory, ACreateOnACacheNeverFilledLeavesItEmpty) {
  RPO_VobRgyObjUpdate update;
  tbs_uuid_s a = fresh_uuid();
  update.set_uuid(RPO_Uuid(a));
  update.set_family_uuid(RPO_Uuid(fresh_uuid()));
  update.set_hpath(S("/store"));
  factory.create(st, update);
  ASSERT_TRUE(st.is_ok()) << st.error_message().c_str();
  // The new object is not put into a cache that has yet to be filled. The first find below reads
  // the listing and brings it in, which is why the extent is 1 only then.
  EXPECT_EQ(factory.cache().Extent(), 0u);
  EXPECT_EQ(sim_test::calls("rgy_get_entry"), 0);
  find(a);
  EXPECT_TRUE(st.is_ok());
  EXPECT_EQ(factory.cache().Extent(), 1u);
  factory.create(st, update);
  EXPECT_EQ(st.value(), RPO_E_DUPLICATE);
}

TEST_F(ObjFactory, AnAttributeModifyIsSeenThroughEarlierHandles) {
  tbs_uuid_s a = fresh_uuid();
  seed_object(a);
  // The copy shares its body with the first handle. The modify changes that body in place, so the
  // copy sees the new attribute without another find.
  RPO_VobRegistryObject object = find(a), copy = object;
  RPO_VobRgyObjUpdate update(object);
  GCL_StringList words(32);
  words.Append(S("pvob"));
  update.set_attributes(words);
  factory.modify(st, update);
  ASSERT_TRUE(st.is_ok()) << st.error_message().c_str();
  EXPECT_TRUE(copy.isa_pvob(st));
  // The entry is replaced in the registry, not added beside the old one: one entry remains, with
  // the same replica uuid and the new attribute.
  auto all = sim_test::rgy_entries(RGY_KIND_VOB_OBJECT);
  ASSERT_EQ(all.size(), 1u);
  EXPECT_EQ(field_of(all[0], RGY_KEY_ATTRIBUTES), "pvob");
  EXPECT_EQ(field_of(all[0], RGY_KEY_REPLICA_UUID), RPO_Uuid(a).str().c_str());
}

TEST_F(ObjFactory, AReplicaChangeIsRefusedAndAFailedAddRestores) {
  tbs_uuid_s a = fresh_uuid(), b = fresh_uuid();
  seed_object(a);
  RPO_VobRegistryObject object = find(a);
  RPO_VobRgyObjUpdate update(object);
  update.set_uuid(RPO_Uuid(b));
  factory.modify(st, update);
  EXPECT_EQ(st.value(), RPO_E_WRONG_KIND);
  // The message names both uuids, the one the entry has and the one that was asked for, in that
  // order.
  std::string expected = std::string(
                             "Can't modify the replica ID of a VOB registry object entry.\n"
                             "Replica ID: ") +
                         RPO_Uuid(a).str().c_str() +
                         "\nAttempted change: " + RPO_Uuid(b).str().c_str() + "\n";
  EXPECT_EQ(std::string(st.error_message().c_str()), expected);
  EXPECT_EQ(sim_test::printed().back().position, 3);

  // A new update is built from the object, because the first one still carries the refused uuid
  // and would be turned down again.
  RPO_VobRgyObjUpdate change(object);
  change.set_hpath(S("/moved"));
  // The fault covers one add. The modify removes the old entry, fails to add the new one, and its
  // second add, of the original, goes through, which leaves "/hpath" in the registry.
  sim_test::fail("rgy_add_entry", 1, 1099, "add refused");
  factory.modify(st, change);
  EXPECT_EQ(st.value(), 1099);
  auto all = sim_test::rgy_entries(RGY_KIND_VOB_OBJECT);
  ASSERT_EQ(all.size(), 1u);
  EXPECT_EQ(field_of(all[0], RGY_KEY_HOST_PATH), "/hpath");
}

TEST_F(ObjFactory, RemoveAndConversion) {
  tbs_uuid_s a = fresh_uuid();
  seed_object(a);
  RPO_VobRegistryObject object = find(a);
  factory.remove(st, object);
  EXPECT_TRUE(st.is_ok());
  EXPECT_TRUE(sim_test::rgy_entries(RGY_KIND_VOB_OBJECT).empty());
  // The removal has to reach the cache as well; otherwise this lookup would still be answered.
  find(a, false);
  EXPECT_EQ(st.value(), RPO_E_NOT_FOUND);
  factory.remove(st, object);
  EXPECT_EQ(st.value(), RPO_E_NOT_FOUND);

  RPO_RegistryEntry entry = object;
  RPO_VobRegistryObject back(st, entry);
  EXPECT_TRUE(st.is_ok());
  // A tag turned into a plain entry keeps its kind, so the conversion to an object is refused and
  // leaves a null body rather than a wrongly typed one.
  RPO_RegistryEntry tag = RPO_VobRgyTagUpdate();
  RPO_VobRegistryObject refused(st, tag);
  EXPECT_EQ(st.value(), RPO_E_WRONG_KIND);
  EXPECT_TRUE(refused.body()->is_null());
}

TEST_F(ObjFactory, TagsOfAnObjectInEveryRegionInBatches) {
  tbs_uuid_s a = fresh_uuid();
  seed_object(a);
  RPO_VobRegistryObject object = find(a);
  RPO_VobRegistryTagList tags(128);
  object.tags(st, tags);
  EXPECT_TRUE(st.is_ok());
  EXPECT_EQ(tags.Length(), 0u);

  // Odd numbers go to "east" and even ones to "west", so a search bound to one region would find
  // 16 or 17 tags instead of 33.
  for (int i = 0; i < 33; ++i)
    seed_tag("/vobs/t" + std::to_string(i), i % 2 ? "east" : "west", "private", a);
  seed_tag("/vobs/other", "east");
  object.tags(st, tags);
  EXPECT_TRUE(st.is_ok());
  EXPECT_EQ(tags.Length(), 33u);
  // The 1 is the search made above while there were no tags. The 33 tags then take three searches,
  // because the end is known only when one comes back empty.
  EXPECT_EQ(sim_test::calls("rgy_findbyuuid_entry"), 1 + 3) << "32, 1, then none";

  // The list is read only, yet it makes at least three rgy_delete_entry calls on the way, and a
  // failure there must reach the caller's status.
  sim_test::fail("rgy_delete_entry", 3, 1099);
  object.tags(st, tags);
  EXPECT_EQ(st.value(), 1099);
}

TEST_F(ObjFactory, ObjectPrintAndKinds) {
  tbs_uuid_s a = fresh_uuid(), family = fresh_uuid();
  seed_object(a, family);
  RPO_VobRegistryObject object = find(a);
  std::ostringstream out;
  object.body()->insert(out);
  EXPECT_NE(out.str().find(std::string("Family UUID: ") + RPO_Uuid(family).str().c_str() + "\n"),
            std::string::npos)
      << out.str();
  // The kind belongs to the type and does not depend on the contents, so an update with nothing
  // set reports it too.
  EXPECT_EQ(object.kind(), RGY_KIND_VOB_OBJECT);
  EXPECT_EQ(RPO_VobRgyObjUpdate().kind(), RGY_KIND_VOB_OBJECT);
}

}  // namespace
