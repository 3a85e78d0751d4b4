// Regions: found and cached by name alone, so equality, hash and key must
// all be the name's, exactly.
#include "rpo_region.h"

#include <gtest/gtest.h>

#include <sstream>

#include "libobj/rpo/rpo_test.h"
#include "registry_test_support.h"
#include "rpo_region_cache.h"
#include "rpo_region_list.h"
#include "rpo_registry_hash.h"
#include "rpo_status_codes.h"

namespace {

using rgy_test_support::fields_of;
using rgy_test_support::Record;

// Regions are built from simulated registry entries and checked through their getters, key, hash
// and equality. Each test starts from read_region, which turns a map of fields into an entry and
// hands it to a new RPO_RegionRep, while the status tells how the read went. The write, update,
// print and cache tests then work on regions read this way.
class Region : public RpoTest {};

// The record goes out of scope on return, before a test calls a getter, so the region must hold
// its own copies of the fields.
RPO_Region read_region(GCL_Status& st, const sim_test::RgyFields& fields) {
  Record record(sim_test::add_rgy_entry(RGY_KIND_REGION, fields));
  return RPO_Region(new RPO_RegionRep(st, record.get()));
}

TEST_F(Region, ReadsNameAndComment) {
  GCL_Status st;
  RPO_Region r = read_region(st, sim_test::region_fields("east", "the east"));
  ASSERT_TRUE(st.is_ok());
  EXPECT_STREQ(r.name().c_str(), "east");
  EXPECT_STREQ(r.comment().c_str(), "the east");
  EXPECT_EQ(r.kind(), RGY_KIND_REGION);
  EXPECT_TRUE(r.uuid().is_null());
  RPO_RegistryEntryKey key = r.key();
  EXPECT_EQ(key.key(), RGY_KEY_NAME);
  EXPECT_STREQ(key.value().c_str(), "east");
  EXPECT_EQ(key.secondary_key(), RGY_KEY_NONE);
}

TEST_F(Region, MissingFields) {
  sim_test::RgyFields no_comment = sim_test::region_fields("east");
  no_comment.erase(RGY_KEY_COMMENT);
  GCL_Status st;
  RPO_Region r = read_region(st, no_comment);
  EXPECT_TRUE(st.is_ok());
  EXPECT_EQ(r.comment().length(), 0u);

  sim_test::RgyFields no_name = sim_test::region_fields("east", "c");
  no_name.erase(RGY_KEY_NAME);
  // With a comment and an attribute present, the empty results below show that an entry without a
  // name gives up its other fields too.
  no_name[RGY_KEY_ATTRIBUTES] = sim_test::rgy_text("a");
  RPO_Region bad = read_region(st, no_name);
  EXPECT_EQ(st.value(), RPO_E_NOT_FOUND);
  EXPECT_EQ(bad.comment().length(), 0u);
  EXPECT_EQ(bad.attributes().Length(), 0u);

  sim_test::fail("rgy_getstring_from_entry_const", 3, 2222);  // key 18, 10, then 11
  RPO_Region cut = read_region(st, sim_test::region_fields("east", "c"));
  // The status still held RPO_E_NOT_FOUND from the read before, so 2222 also shows that a new read
  // replaces an old code.
  EXPECT_EQ(st.value(), 2222);
  EXPECT_EQ(cut.name().length(), 0u);
}

TEST_F(Region, EqualityAndHashAreTheNamesExactly) {
  GCL_Status st;
  sim_test::RgyFields with_attrs = sim_test::region_fields("east", "one");
  // Attributes and comment both differ between a and b, so equality and equal hashes can rest on
  // the name alone.
  with_attrs[RGY_KEY_ATTRIBUTES] = sim_test::rgy_text("a,b");
  RPO_Region a = read_region(st, with_attrs);
  RPO_Region b = read_region(st, sim_test::region_fields("east", "two"));
  RPO_Region upper = read_region(st, sim_test::region_fields("EAST"));
  EXPECT_TRUE(a == b);
  EXPECT_FALSE(a == upper);
  EXPECT_EQ(a.hash(), b.hash());
  EXPECT_EQ(a.hash(), RPO_RegistryStringHash(GCL_String("east")));
  // A null handle and a region with an empty body both hash to 0.
  EXPECT_EQ(RPO_Region().hash(), 0u);
  EXPECT_EQ(RPO_Region(new RPO_RegionRep()).hash(), 0u);
  EXPECT_TRUE(RPO_Region().body()->is_null());
}

TEST_F(Region, WritesNameAndCommentEvenWhenEmpty) {
  GCL_Status st;
  RPO_Region r = read_region(st, sim_test::region_fields("east", ""));
  RPO_RgyEntryInfo info(st, RGY_KIND_REGION);
  r.rgy_entry_info(st, info);
  ASSERT_TRUE(st.is_ok());
  auto written = fields_of(info);
  // Exactly two fields: with no attributes to write, no attribute field appears, while the empty
  // comment still counts as one.
  EXPECT_EQ(written.size(), 2u);
  EXPECT_EQ(written[RGY_KEY_NAME], "east");
  EXPECT_EQ(written[RGY_KEY_COMMENT], "");
}

TEST_F(Region, UpdateCopyAndPrint) {
  GCL_Status st;
  RPO_Region a = read_region(st, sim_test::region_fields("east", "old"));
  RPO_Region b = read_region(st, sim_test::region_fields("west", "new"));
  // Copied before the update, so a copy that still reads "east" afterwards proves that the two
  // bodies are separate.
  RPO_Region copy(new RPO_RegionRep(a));
  // The update changes the body in place, so the handle a shows the new values without being
  // assigned.
  a.body()->update(*b.body());
  EXPECT_STREQ(a.name().c_str(), "west");
  EXPECT_STREQ(a.comment().c_str(), "new");
  EXPECT_STREQ(copy.name().c_str(), "east");
  std::ostringstream os;
  copy.body()->insert(os);
  EXPECT_NE(os.str().find("Name:    east\n"), std::string::npos);
  EXPECT_NE(os.str().find("Comment: old\n"), std::string::npos);
  EXPECT_NE(os.str().find("UUID: "), std::string::npos);
}

TEST_F(Region, CacheAndList) {
  RPO_RegionCache cache;
  RPO_RegionList list(32);
  GCL_Status st;
  RPO_Region r = read_region(st, sim_test::region_fields("east"));
  cache.Bind(r.name(), r);
  list.Append(r);
  EXPECT_EQ(cache.NumberOfBuckets(), 32u);
  EXPECT_TRUE(cache.IsBound(GCL_String("east")));
  // Lookup keeps to the exact case of the name, in line with the equality and hash above.
  EXPECT_FALSE(cache.IsBound(GCL_String("East")));
  RPO_RegionCache copy;
  copy = cache;
  EXPECT_TRUE(copy.IsBound(GCL_String("east")));
  EXPECT_EQ(list.Length(), 1u);
}

}  // namespace
