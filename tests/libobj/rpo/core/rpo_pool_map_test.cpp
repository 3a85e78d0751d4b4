// Pool maps: bindings taken from the parser in text order (the first target
// of a pool wins), the text kept whatever the verdict, the three
// assignments, and the parse area freed on every path.
#include <gtest/gtest.h>

#include <string>

#include "kt_tmap.h"
#include "libobj/rpo/rpo_test.h"
#include "poolmap.h"
#include "rpo_pool_map.h"
#include "rpo_status_codes.h"
#include "support/self_assign.h"

namespace {

// Each test builds an RPO_PoolMap, mostly from text such as "a:b;c:d", and reads back its two
// independent halves: the bindings, through bindings(), and the original text, through
// kept_text(). Parsing fills both, a refused text fills only the second, and assignment from a
// plain map replaces only the first. The last two tests watch the storage area used while parsing,
// with counters and planned failures.
class RpoPoolMap : public RpoTest {};

// Pairs come out as "a>b", separated by spaces, in the iterator's order. The maps compared this
// way hold one binding at most, so no test depends on that order.
std::string bindings(const RPO_PoolMap& map) {
  std::string out;
  for (KT_TMapActiveIterator<GCL_String, GCL_String> it(map); !it.IsDone(); it.Next())
    out += std::string(out.empty() ? "" : " ") + it.CurrentItem()->c_str() + ">" +
           it.CurrentValue()->c_str();
  return out;
}

std::string kept_text(const RPO_PoolMap& map) {
  GCL_Status st;
  // Both the failed status and the "stale" text must be overwritten by scribe(), so a scribe()
  // that did nothing would be noticed, even for an empty text.
  st.set(RPO_E_FAILED);
  GCL_String out("stale");
  map.scribe(st, out);
  EXPECT_TRUE(st.is_ok());
  return out.c_str();
}

TEST_F(RpoPoolMap, ParsesInTextOrderAndKeepsTheText) {
  struct Case {
    const char* text;
    int status;
    const char* bound;  // one binding, or "" for none
    unsigned count;
  } cases[] = {
      {"a:b;a:c", 0, "a>b", 1},  // the first target wins
      {"p:q", 0, "p>q", 1},
      {"", 0, "", 0},
      {"a:b;", POOLMAP_E_SYNTAX, "", 0},  // refused: empty, text kept
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    GCL_Status st;
    st.set(RPO_E_FAILED);
    // The 8 is the chunk size, read back below through ChunkSize(); it does not limit or count the
    // bindings.
    RPO_PoolMap map(st, GCL_String(c.text), 8);
    EXPECT_EQ(st.value(), c.status);
    EXPECT_EQ(st.error_message().length() != 0, c.status != 0);
    EXPECT_EQ(map.Extent(), c.count);
    EXPECT_EQ(bindings(map), c.bound);
    EXPECT_EQ(kept_text(map), c.text);
    EXPECT_EQ(map.ChunkSize(), 8u);
  }
}

// Ten pairs give nine bindings, since the closing "a:x" finds "a" already bound to "1". With a
// chunk size of 2 the map holds far more than one chunk. "x" occurs only as a target, so it is not
// bound.
TEST_F(RpoPoolMap, ManyPairsAndUnboundNames) {
  GCL_Status st;
  RPO_PoolMap map(st, GCL_String("a:1;b:2;c:3;d:4;e:5;f:6;g:7;h:8;i:9;a:x"), 2);
  ASSERT_TRUE(st.is_ok());
  EXPECT_EQ(map.Extent(), 9u);
  EXPECT_STREQ(map.ValueOf(GCL_String("a")).c_str(), "1");
  EXPECT_STREQ(map.ValueOf(GCL_String("i")).c_str(), "9");
  EXPECT_FALSE(map.IsBound(GCL_String("x")));
}

TEST_F(RpoPoolMap, AssignmentFromThePoolMapAndFromThePlainMap) {
  GCL_Status st;
  RPO_PoolMap target(st, GCL_String("a:b"), 8);
  RPO_PoolMap source(st, GCL_String("c:d"), 8);

  target = source;  // bindings and text
  EXPECT_EQ(bindings(target), "c>d");
  EXPECT_EQ(kept_text(target), "c:d");

  RPO_PoolMap::Base plain(8u);
  // Set before the first Bind, so that "z" is filed under the same hash that pool maps use.
  plain.SetHashFunction(&RPO_PoolMap::hash);
  plain.Bind(GCL_String("z"), GCL_String("w"));
  target = plain;  // bindings only
  EXPECT_EQ(bindings(target), "z>w");
  // From here the text and the bindings disagree: scribe() still gives "c:d" while the map holds
  // z>w.
  EXPECT_EQ(kept_text(target), "c:d");

  // Through references to the bases the overrides still keep the text.
  RPO_PoolMap other(st, GCL_String("e:f"), 8);
  RPO_PoolMap::Base& as_base = target;
  as_base = static_cast<const RPO_PoolMap::Base&>(other);
  EXPECT_EQ(bindings(target), "e>f");
  EXPECT_EQ(kept_text(target), "c:d");
  // The same check one base further up, where the assignment is called through KT_TMap.
  KT_TMap<GCL_String, GCL_String>& as_map = target;
  as_map = static_cast<const KT_TMap<GCL_String, GCL_String>&>(plain);
  EXPECT_EQ(bindings(target), "z>w");
  EXPECT_EQ(kept_text(target), "c:d");

  velo_test::assign_to_itself(target);
  EXPECT_EQ(bindings(target), "z>w");
  RPO_PoolMap copy(source);
  EXPECT_EQ(bindings(copy), "c>d");
  EXPECT_EQ(kept_text(copy), "c:d");
  // A map made from a chunk size alone has an empty text.
  EXPECT_EQ(kept_text(RPO_PoolMap(4)), "");
}

TEST_F(RpoPoolMap, HashOfABodilessKeyIsZero) {
  GCL_String bodiless;
  // Removes the body outright, so hash() has to answer 0 without reading one.
  bodiless.set_rep(nullptr);
  EXPECT_EQ(RPO_PoolMap::hash(bodiless), 0u);
  GCL_String text("pool");
  EXPECT_EQ(RPO_PoolMap::hash(text), text.hash());
}

TEST_F(RpoPoolMap, TheParseAreaIsFreedOnEveryPath) {
  // The counts before the test serve as the baseline, so anything already live does not disturb
  // the comparisons.
  const long areas = sim_test::live("stg.areas");
  const long blocks = sim_test::live("stg.blocks");
  {
    GCL_Status st;
    RPO_PoolMap ok(st, GCL_String("a:b;c:d"), 8);
    EXPECT_TRUE(st.is_ok());
    // The map is still in scope here, so its bindings cannot be living in the parse area, which is
    // already gone.
    EXPECT_EQ(sim_test::live("stg.areas"), areas);
    EXPECT_EQ(sim_test::live("stg.blocks"), blocks);
    // One area of 4096 bytes, deleted once, by the time the map is built.
    EXPECT_EQ(sim_test::calls("stg_create_area"), 1);
    EXPECT_EQ(sim_test::last_args("stg_create_area").at(0), "4096");
    EXPECT_EQ(sim_test::calls("stg_delete_area"), 1);
    // The area deleted is the very one handed to the parser as its second argument.
    EXPECT_EQ(sim_test::last_args("stg_delete_area").at(0),
              sim_test::last_args("poolmap_crack_mapstring_and_check").at(1));
  }
  sim_test::fail("poolmap_crack_mapstring_and_check", 1, 4545, "pool trouble\n");
  GCL_Status st;
  RPO_PoolMap failed(st, GCL_String("a:b"), 8);
  EXPECT_EQ(st.value(), 4545);
  EXPECT_STREQ(st.error_message().c_str(), "pool trouble\n");
  EXPECT_TRUE(failed.IsEmpty());
  EXPECT_EQ(kept_text(failed), "a:b");
  EXPECT_EQ(sim_test::live("stg.areas"), areas);
  EXPECT_EQ(sim_test::live("stg.blocks"), blocks);
  // The count runs on from the block above: one deletion for the successful map and one for the
  // failed one.
  EXPECT_EQ(sim_test::calls("stg_delete_area"), 2);
  EXPECT_EQ(sim_test::last_args("poolmap_crack_mapstring_and_check").at(0), "a:b");
}

TEST_F(RpoPoolMap, NoRoomInTheAreaIsTheParsersCode) {
  sim_test::fail("stg_*", 1, sim_test::kPlannedFailure, "", sim_test::kForever);
  GCL_Status st;
  RPO_PoolMap map(st, GCL_String("a:b"), 8);
  // Faults are cleared before the checks, so that reading the map back and destroying it run with
  // working storage calls.
  sim_test::clear_faults();
  EXPECT_NE(st.value(), 0);
  EXPECT_TRUE(map.IsEmpty());
  // The text is kept even when the area cannot be used, so it does not depend on that storage.
  EXPECT_EQ(kept_text(map), "a:b");
}

}  // namespace
