// Tests of GCL_Cursor, GCL_SimpleCursor, GCL_ConcreteSimpleCursor and GCL_CursorIterator.
// Chunked cursors with a scripted source: which items a walk visits when
// chunks come back empty, when the last call brings items, when the source
// fails; when fetching happens; and the iterator's ownership of its cursor.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gcl_concrete_simple_cursor.h"
#include "gcl_cursor_iterator.h"
#include "gcl_simple_cursor.h"
#include "libobj/rpo/rpo_test.h"
#include "rpo_status_codes.h"

namespace {

// Feeds canned chunks through the chunked cursor base and checks what a caller sees, how often the
// source is asked, and who frees the cursor. A test hands a script to ScriptedCursor; the base
// calls its NextChunk when it needs items, and the cursor's answers are compared with the script.
// The counters fetches and resets tell apart a question answered from the chunk in hand and one
// that went back to the source. The last test wraps such cursors in an iterator and counts their
// destructions through a shared integer.
class GclCursor : public RpoTest {};

struct Chunk {
  std::vector<std::string> items;
  // False ends the walk at this call, and the items brought with it are not visited: {"a"} true,
  // then {"b", "c"} false, gives just "a".
  bool answer;
  int status = 0;  // set into the cursor status when not 0
  // Shared by all items of the chunk; it travels with them and does not end the walk.
  int item_status = 0;
};

// Replays its chunks; past the end it answers false.
class ScriptedCursor : public GCL_SimpleCursor<GCL_String> {
 public:
  // deaths is borrowed and written by the destructor, so the integer must outlive the cursor.
  explicit ScriptedCursor(std::vector<Chunk> script, int* deaths = nullptr)
      : GCL_SimpleCursor<GCL_String>(32), m_script(std::move(script)), m_deaths(deaths) {}
  ~ScriptedCursor() override {
    if (m_deaths) ++*m_deaths;
  }

  void ResetDerived() override {
    // Rewinds the script but leaves fetches alone, so that count runs on across resets.
    m_next = 0;
    ++resets;
  }
  bool NextChunk(GCL_Status& status) override {
    // Counted before the end check, so the call that finds the script used up counts too: three
    // one-item chunks cost 4 fetches.
    ++fetches;
    if (m_next >= m_script.size()) return false;
    const Chunk& c = m_script[m_next++];
    for (const std::string& item : c.items) {
      GCL_Status item_status;
      item_status.set(c.item_status);
      AddItem(GCL_String(item.c_str()), item_status);
    }
    if (c.status) status.set(c.status);
    return c.answer;
  }

  int fetches = 0;
  int resets = 0;

 private:
  std::vector<Chunk> m_script;
  size_t m_next = 0;
  int* m_deaths;
};

// The items a walk from a fresh cursor visits, as "a b c".
std::string walk(GCL_Cursor<GCL_String>& cursor) {
  std::string out;
  // There is no Reset here: the walk goes on from where the cursor stands, and on an untouched
  // cursor the first IsDone fetches.
  for (; !cursor.IsDone(); cursor.Next())
    out += std::string(out.empty() ? "" : " ") + cursor.CurrentItem()->c_str();
  return out;
}

TEST_F(GclCursor, WalksTheScriptedChunks) {
  struct Case {
    const char* name;
    std::vector<Chunk> script;
    const char* visited;
    int status;
    int fetches;
  } cases[] = {
      {"empty chunks are skipped",
       {{{}, true}, {{"a", "b"}, true}, {{}, true}, {{}, true}, {{"c"}, true}, {{}, false}},
       "a b c", 0, 6},
      {"items of a call answering false are never visited",
       {{{"a"}, true}, {{"b", "c"}, false}}, "a", 0, 2},
      {"a first call answering false gives nothing", {{{"a"}, false}}, "", 0, 1},
      {"a failure ends the walk", {{{"a"}, true}, {{"b"}, true, 55}, {{"c"}, true}}, "a", 55, 2},
      {"a failure on the first call", {{{"a"}, true, 66}}, "", 66, 1},
      {"one item per chunk", {{{"a"}, true}, {{"b"}, true}, {{"c"}, true}}, "a b c", 0, 4},
  };
  // In the row that fails with 55, "b" arrives with the failure and is not visited, and the third
  // chunk is never fetched, hence 2 fetches.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptedCursor cursor(c.script);
    EXPECT_EQ(walk(cursor), c.visited);
    EXPECT_EQ(cursor.CursorStatus()->value(), c.status);
    EXPECT_EQ(cursor.fetches, c.fetches);
    EXPECT_TRUE(cursor.IsDone());
    EXPECT_FALSE(cursor.Next());
    EXPECT_EQ(cursor.CurrentItem(), nullptr);
    EXPECT_EQ(cursor.CurrentItemStatus(), nullptr);
    EXPECT_EQ(cursor.fetches, c.fetches);  // a done cursor asks no more
  }
}

TEST_F(GclCursor, TheFirstQuestionFetchesAndResetStartsOver) {
  ScriptedCursor cursor({{{"a", "b"}, true}, {{"c"}, true}});
  EXPECT_EQ(cursor.fetches, 0);
  EXPECT_FALSE(cursor.IsDone());
  EXPECT_EQ(cursor.fetches, 1);
  // The implicit start runs ResetDerived as well, so an explicit Reset later makes it 2.
  EXPECT_EQ(cursor.resets, 1);
  EXPECT_FALSE(cursor.IsDone());
  EXPECT_EQ(cursor.fetches, 1);
  EXPECT_TRUE(cursor.Next());
  EXPECT_STREQ(cursor.CurrentItem()->c_str(), "b");

  // Reset fetches the first chunk at once, before anything is asked of the cursor.
  cursor.Reset();
  EXPECT_EQ(cursor.resets, 2);
  EXPECT_EQ(cursor.fetches, 2);
  EXPECT_STREQ(cursor.CurrentItem()->c_str(), "a");
  EXPECT_EQ(walk(cursor), "a b c");

  // A fresh cursor's first Next and CurrentItem also start the walk.
  ScriptedCursor by_next({{{"a", "b"}, true}});
  // Next on an untouched cursor first loads the chunk, then steps past "a", so it lands on "b".
  EXPECT_TRUE(by_next.Next());
  EXPECT_STREQ(by_next.CurrentItem()->c_str(), "b");
  ScriptedCursor by_item({{{"a"}, true}});
  const ScriptedCursor& as_const = by_item;
  EXPECT_STREQ(as_const.CurrentItem()->c_str(), "a");
}

TEST_F(GclCursor, EachItemKeepsItsStatus) {
  ScriptedCursor cursor({{{"a"}, true, 0, 0}, {{"b"}, true, 0, RPO_E_BAD_OBJECT}});
  EXPECT_EQ(cursor.CurrentItemStatus()->value(), 0);
  cursor.Next();
  EXPECT_STREQ(cursor.CurrentItem()->c_str(), "b");
  EXPECT_EQ(cursor.CurrentItemStatus()->value(), RPO_E_BAD_OBJECT);
  // A bad item leaves the cursor's own status at 0.
  EXPECT_EQ(cursor.CursorStatus()->value(), 0);
}

TEST_F(GclCursor, TheSimpleCursorAloneFailsAndTheConcreteOneIsEmpty) {
  GCL_SimpleCursor<GCL_String> bare(8);
  EXPECT_TRUE(bare.IsDone());
  // Without an override of NextChunk the base reports a failure, where the concrete cursor below
  // ends with status 0.
  EXPECT_EQ(bare.CursorStatus()->value(), RPO_E_FAILED);

  GCL_ConcreteSimpleCursor<GCL_String> empty;
  EXPECT_EQ(empty.ChunkSize(), 32u);
  EXPECT_TRUE(empty.IsDone());
  EXPECT_FALSE(empty.Next());
  EXPECT_EQ(empty.CurrentItem(), nullptr);
  EXPECT_EQ(empty.CursorStatus()->value(), 0);
  empty.SetChunkSize(5);
  EXPECT_EQ(empty.ChunkSize(), 5u);
}

TEST_F(GclCursor, TheIteratorOwnsItsCursor) {
  GCL_CursorIterator<GCL_String> none;
  EXPECT_TRUE(none.IsDone());
  EXPECT_FALSE(none.Next());
  // With no cursor set, Reset must simply return.
  none.Reset();

  int deaths = 0;
  {
    GCL_CursorIterator<GCL_String> it(new ScriptedCursor({{{"a", "b"}, true}}, &deaths));
    std::string seen;
    for (it.Reset(); !it.IsDone(); it.Next()) {
      seen += it.CurrentItem()->c_str();
      EXPECT_TRUE(it.CurrentItemStatus()->is_ok());
    }
    EXPECT_EQ(seen, "ab");
    EXPECT_TRUE(it.CursorStatus()->is_ok());

    auto* second = new ScriptedCursor({{{"c"}, true}}, &deaths);
    // Replacing the cursor deletes the first one; second now belongs to the iterator and must not
    // be deleted here.
    it.SetCursor(second);
    EXPECT_EQ(deaths, 1);
    // Deleting before comparing would leave the iterator holding a freed cursor.
    it.SetCursor(second);  // the same cursor again is kept
    EXPECT_EQ(deaths, 1);
    const GCL_CursorIterator<GCL_String>& as_const = it;
    EXPECT_STREQ(as_const.CurrentItem()->c_str(), "c");
  }
  EXPECT_EQ(deaths, 2);
}

}  // namespace
