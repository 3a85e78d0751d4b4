// The entry base: the attribute text (key 18) must survive a read and a
// write unchanged, empty words included, or tags and objects change their
// attributes by being looked at.
#include "rpo_registry_entry.h"

#include <gtest/gtest.h>

#include <random>

#include "libobj/rpo/rpo_test.h"
#include "registry_test_support.h"
#include "rpo_registry_entry_cache.h"
#include "rpo_registry_entry_list.h"

namespace {

using rgy_test_support::Record;
using rgy_test_support::words;

// The attribute text and the list of words are turned into each other: by the body's constructor
// on reading, by rgy_entry_info on writing, and directly through split_attributes and
// join_attributes. Failed reads and writes must pass their code on and leave no attributes or no
// record behind. The remaining tests cover default keys, null handles, equality by uuid, and
// containers that share the entry's body.
class RegistryEntry : public RpoTest {};

std::vector<std::string> strings(const GCL_StringList& list) {
  std::vector<std::string> out;
  for (unsigned i = 0; i < list.Length(); ++i) out.push_back(list[i].c_str());
  return out;
}

TEST_F(RegistryEntry, AttributesReadAsTheirWords) {
  // Every comma separates two words, so the text yields one word more than it has commas: "a,b,"
  // has two commas and gives "a", "b" and an empty word. A missing field gives no words, while an
  // empty text gives one empty word.
  struct {
    const char* text;  // null: no key 18
    std::vector<std::string> words;
  } cases[] = {
      {nullptr, {}},      {"", {""}},
      {"pvob", {"pvob"}}, {"a,,b", {"a", "", "b"}},
      {",", {"", ""}},    {"a,b,", {"a", "b", ""}},
  };
  for (const auto& c : cases) {
    sim_test::RgyFields fields = sim_test::region_fields("r");
    if (c.text) fields[RGY_KEY_ATTRIBUTES] = sim_test::rgy_text(c.text);
    Record record(sim_test::add_rgy_entry(RGY_KIND_REGION, fields));
    GCL_Status st;
    // A stale code, so that is_ok below proves that a successful read, even one without
    // attributes, resets the status.
    st.set(77);
    RPO_RegistryEntryRep* rep = new RPO_RegistryEntryRep(st, record.get());
    RPO_RegistryEntry entry(rep);
    EXPECT_TRUE(st.is_ok()) << (c.text ? c.text : "(absent)");
    EXPECT_EQ(strings(entry.attributes()), c.words) << (c.text ? c.text : "(absent)");
    EXPECT_TRUE(entry.uuid().is_null());
    sim_test::reset();
  }
}

TEST_F(RegistryEntry, AFailedAttributeReadPassesTheCodeOn) {
  sim_test::RgyFields fields = sim_test::region_fields("r");
  fields[RGY_KEY_ATTRIBUTES] = sim_test::rgy_text("a");
  Record record(sim_test::add_rgy_entry(RGY_KIND_REGION, fields));
  // The attributes are the first text a base body reads, so failing the first call hits them.
  sim_test::fail("rgy_getstring_from_entry_const", 1, 1234);
  GCL_Status st;
  RPO_RegistryEntry entry(new RPO_RegistryEntryRep(st, record.get()));
  EXPECT_EQ(st.value(), 1234);
  EXPECT_EQ(entry.attributes().Length(), 0u);
}

TEST_F(RegistryEntry, AttributesWriteJoinedOrNotAtAll) {
  // A list holding one empty word joins to an empty text and, like the empty list, writes no
  // field. Empty words between others are kept, so "a", "" and "b" become "a,,b".
  struct {
    GCL_StringList list;
    const char* text;  // null: no key 18 written
  } cases[] = {
      {words({}), nullptr},       {words({""}), nullptr},          {words({"pvob"}), "pvob"},
      {words({"a", "b"}), "a,b"}, {words({"a", "", "b"}), "a,,b"},
  };
  for (auto& c : cases) {
    RPO_RegistryEntryRep* rep = new RPO_RegistryEntryRep();
    RPO_RegistryEntry entry(rep);
    rep->set_attributes(c.list);
    GCL_Status st;
    RPO_RgyEntryInfo info(st, RGY_KIND_REGION);
    ASSERT_TRUE(st.is_ok());
    // Set after the info has been created, so the later is_ok shows that the write resets the
    // status even when it has nothing to write.
    st.set(99);
    entry.rgy_entry_info(st, info);
    EXPECT_TRUE(st.is_ok());
    auto fields = rgy_test_support::fields_of(info);
    if (c.text)
      EXPECT_EQ(fields[RGY_KEY_ATTRIBUTES], c.text);
    else
      EXPECT_EQ(fields.count(RGY_KEY_ATTRIBUTES), 0u);
  }
}

TEST_F(RegistryEntry, AFieldThatCannotBeSetDiscardsTheRecord) {
  RPO_RegistryEntryRep* rep = new RPO_RegistryEntryRep();
  RPO_RegistryEntry entry(rep);
  rep->set_attributes(words({"a"}));
  GCL_Status st;
  RPO_RgyEntryInfo info(st, RGY_KIND_REGION);
  sim_test::fail("rgy_setstring_in_entry", 1, RGY_E_FIELD);
  entry.rgy_entry_info(st, info);
  EXPECT_EQ(st.value(), RGY_E_FIELD);
  EXPECT_TRUE(info.is_null());
  // The info held the only entry of this test, so a live count of 0 shows that the failed write
  // released it and did not just detach it.
  EXPECT_EQ(sim_test::live("rgy.entries"), 0);
}

// Any text over the delimiter and two letters: split and join give it back.
TEST_F(RegistryEntry, JoiningTheSplitGivesTheTextBack) {
  // The fixed seed makes every run try the same 2000 texts, so a failure can be repeated.
  std::mt19937 random(20);
  const char alphabet[] = {',', 'a', 'b'};
  for (int round = 0; round < 2000; ++round) {
    std::string text;
    // Lengths run from 0 to 11, so the empty text is tried too: it splits into one empty word and
    // joins back to an empty text.
    int length = int(random() % 12);
    for (int i = 0; i < length; ++i) text += alphabet[random() % 3];
    GCL_StringList list(32);
    RPO_RegistryEntryRep::split_attributes(GCL_String(text.c_str()), list);
    EXPECT_EQ(std::string(RPO_RegistryEntryRep::join_attributes(list).c_str()), text);
    EXPECT_EQ(list.Length(), unsigned(std::count(text.begin(), text.end(), ',') + 1));
  }
}

TEST_F(RegistryEntry, KindKeyAndEquality) {
  RPO_RegistryEntryKey none;
  EXPECT_EQ(none.key(), RGY_KEY_NONE);
  EXPECT_EQ(none.secondary_key(), RGY_KEY_NONE);
  EXPECT_EQ(none.value().length(), 0u);
  EXPECT_EQ(none.secondary_value().length(), 0u);

  // A handle made from nullptr answers like a default one, so callers may ask for its kind without
  // a check first.
  EXPECT_EQ(RPO_RegistryEntry(nullptr).kind(), RGY_KIND_NONE);
  RPO_RegistryEntry null_entry;
  EXPECT_EQ(null_entry.kind(), RGY_KIND_NONE);
  EXPECT_TRUE(null_entry.body()->is_null());
  EXPECT_EQ(null_entry.key().key(), RGY_KEY_NONE);

  // Same uuid, different attributes: equal.
  RPO_RegistryEntryRep* a = new RPO_RegistryEntryRep();
  RPO_RegistryEntry ha(a);
  a->set_attributes(words({"x"}));
  // Built from the handle ha, b is a separate body: giving it "y" must leave "x" in a.
  RPO_RegistryEntryRep* b = new RPO_RegistryEntryRep(ha);
  RPO_RegistryEntry hb(b);
  b->set_attributes(words({"y"}));
  EXPECT_TRUE(*a == b);
  EXPECT_EQ(strings(hb.attributes()), std::vector<std::string>{"y"});
  EXPECT_EQ(strings(ha.attributes()), std::vector<std::string>{"x"});
}

TEST_F(RegistryEntry, CacheAndListHoldHandles) {
  RPO_RegistryEntryCache cache;
  RPO_RegistryEntryList list(32);
  RPO_RegistryEntry entry(new RPO_RegistryEntryRep());
  list.Append(entry);
  cache.Bind(entry.uuid(), entry);
  // Three references: the handle entry, the list and the cache. Neither container copies the body.
  EXPECT_EQ(entry.body()->reference_count(), 3);
  // The entry was never given a uuid, so it is bound under the null uuid, which the cache treats
  // as a key like any other.
  EXPECT_TRUE(cache.IsBound(RPO_Uuid()));
  RPO_RegistryEntryCache copy;
  copy = cache;
  EXPECT_EQ(copy.Extent(), 1u);
  EXPECT_EQ(copy.NumberOfBuckets(), 256u);
}

}  // namespace
