// Request messages: the text form both sides exchange (escaping, parse
// errors), growth, lookup order, delimited lists, and the "no memory" results.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "ireq.h"
#include "stg.h"
#include "sim_test.h"
#include "support/msgtable_rows.h"
#include "support/imsg_capture.h"

namespace {

using Pairs = std::vector<std::pair<std::string, std::string>>;

// Each test runs in a storage area of its own. The tests pass that area to the calls that allocate
// and free nothing one by one, since TearDown deletes the area as a whole.
class IreqMsg : public testing::Test {
 protected:
  void SetUp() override { area = stg_create_area(0); }
  void TearDown() override {
    // A fault a test left armed has to go first, because the name stg_delete_area itself fits the
    // "stg_*" pattern the tests arm.
    sim_test::clear_faults();
    stg_delete_area(&area);
  }
  // Keeps the stored order and any duplicate names, so comparisons check both. Names and values
  // below count must not be null, as std::string cannot be built from a null pointer.
  static Pairs elements(const ireq_msg_t *m) {
    Pairs out;
    for (int i = 0; i < m->count; ++i) out.emplace_back(m->names[i], m->values[i]);
    return out;
  }
  // EXPECT records a failed conversion without stopping the test, so the fallback keeps a null
  // text from reaching std::string.
  std::string text_of(const ireq_msg_t *m) {
    char *text = nullptr;
    EXPECT_EQ(ireq_msg_to_string(m, area, &text), 0);
    return text ? text : "(null)";
  }
  stg_area_t area = 0;
};

TEST_F(IreqMsg, CreateAddsProtocolAndVersionFirst) {
  ireq_msg_t *m = ireq_msg_create(area, "Querant", "1.0", 10);
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->area, area);
  EXPECT_EQ(m->capacity, 10);
  EXPECT_EQ(elements(m), (Pairs{{"MsgProtocol", "Querant"}, {"MsgVersion", "1.0"}}));
  EXPECT_EQ(ireq_msg_create(0, "Querant", "1.0", 10), nullptr);
  EXPECT_EQ(ireq_msg_create(area, "Querant", nullptr, 10), nullptr);
}

TEST_F(IreqMsg, TextFormEscapesOnlyLineFeeds) {
  ireq_msg_t *m = ireq_msg_create(area, "P", "1", 4);
  ASSERT_NE(m, nullptr);
  ASSERT_EQ(ireq_msg_add_element(m, "prompt", "two\nlines"), 1);
  ASSERT_EQ(ireq_msg_add_element(m, "eq", "a=b=c"), 1);
  ASSERT_EQ(ireq_msg_add_element(m, "empty", ""), 1);
  // The line feed inside "two\nlines" comes out as two characters, a backslash and an "n", because
  // a real line feed ends an element. Later "=" signs need no escape, since only the first one
  // ends the name.
  EXPECT_EQ(text_of(m), "MsgProtocol=P\nMsgVersion=1\nprompt=two\\nlines\neq=a=b=c\nempty=\n");
}

// What comes back from writing and parsing, for values and names the text
// form can and cannot carry.
TEST_F(IreqMsg, RoundTrips) {
  struct Case {
    const char *name;
    const char *value;
    const char *name_back;
    const char *value_back;
  } cases[] = {
      {"lf", "a\nb\n", "lf", "a\nb\n"},
      {"eq", "x=y", "eq", "x=y"},
      {"n=m", "v", "n", "m=v"},             // the first "=" ends the name
      {"lit", "C:\\new", "lit", "C:\new"},  // a literal backslash-n reads as a line feed
      {"bs", "a\\b\\", "bs", "a\\b\\"},     // other backslashes stay
      {"", "no name", "", "no name"},
  };
  for (const Case &c : cases) {
    // The protocol and version elements fill the capacity of 2, so the add that follows also has
    // to grow the message.
    ireq_msg_t *m = ireq_msg_create(area, "P", "1", 2);
    ASSERT_EQ(ireq_msg_add_element(m, c.name, c.value), 1);
    // The string from text_of lives only until the end of this statement, yet back is read
    // afterwards, so a parsed message cannot point into the text it was given.
    ireq_msg_t *back = ireq_msg_from_string(area, text_of(m).c_str());
    ASSERT_NE(back, nullptr) << c.name;
    EXPECT_EQ(elements(back), (Pairs{{"MsgProtocol", "P"}, {"MsgVersion", "1"},
                                     {c.name_back, c.value_back}}))
        << c.name;
  }
}

TEST_F(IreqMsg, ParsesTheEmptyTextToNoElements) {
  ireq_msg_t *m = ireq_msg_from_string(area, "");
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->count, 0);
  EXPECT_EQ(text_of(m), "");
  ASSERT_EQ(ireq_msg_add_element(m, "a", "b"), 1);
  EXPECT_EQ(m->capacity, 10);
  EXPECT_EQ(ireq_msg_from_string(area, nullptr), nullptr);
  EXPECT_EQ(ireq_msg_from_string(0, "a=b\n"), nullptr);
}

TEST_F(IreqMsg, RefusesBadTextsWithTheWholeText) {
  // In turn: a last line without its line feed, a line without "=", a line feed reached before any
  // "=", and a valid empty element followed by an unfinished name. One bad line rejects the whole
  // text, even after good ones.
  for (const char *bad : {"a=b\nc=d", "a=b\nnoequals\nc=d\n", "x\ny=z\n", "=\nname"}) {
    velo_test::ImsgCapture capture;
    EXPECT_EQ(ireq_msg_from_string(area, bad), nullptr) << bad;
    EXPECT_EQ(capture.text(), std::string("velo: Error: Message parsing error in function "
                                          "ireq_msg_from_string parsing message ") +
                                  bad + "\n");
  }
}

TEST_F(IreqMsg, GrowsByTenAndFindsTheFirstOfEqualNames) {
  ireq_msg_t *m = ireq_msg_create(area, "P", "1", 10);
  // Eight elements join the first two and fill the capacity of 10 exactly. Each value equals its
  // index, so the "2" found below identifies the first "dup".
  for (int i = 2; i < 10; ++i) ASSERT_EQ(ireq_msg_add_element(m, "dup", std::to_string(i).c_str()), 1);
  EXPECT_EQ(m->capacity, 10);
  ASSERT_EQ(ireq_msg_add_element(m, "eleventh", "x"), 1);
  EXPECT_EQ(m->capacity, 20);
  EXPECT_EQ(m->count, 11);
  const char *value = "unset";
  EXPECT_EQ(ireq_msg_get_element(m, "dup", &value), 1);
  EXPECT_STREQ(value, "2");
  EXPECT_EQ(ireq_msg_get_element(m, "eleventh", &value), 1);
  EXPECT_STREQ(value, "x");
  // Names match by case, and a miss overwrites the caller's pointer with null instead of leaving
  // the earlier "x".
  EXPECT_EQ(ireq_msg_get_element(m, "Dup", &value), 0);
  EXPECT_EQ(value, nullptr);
  EXPECT_EQ(ireq_msg_get_element(ireq_msg_from_string(area, ""), "dup", &value), 0);

  EXPECT_EQ(ireq_msg_add_element(m, "null", nullptr), 0);
  EXPECT_EQ(ireq_msg_add_element(m, nullptr, "v"), 0);
  EXPECT_EQ(ireq_msg_add_element(nullptr, "n", "v"), 0);
  EXPECT_EQ(m->count, 11);
}

TEST_F(IreqMsg, NextKeyWalksFromMinusOne) {
  ireq_msg_t *m = ireq_msg_create(area, "P", "1", 2);
  ASSERT_EQ(ireq_msg_add_element(m, "third", "3"), 1);
  std::vector<std::string> names;
  // The index is the position of the name last returned, so -1 stands before the first element.
  int index = -1;
  while (const char *name = ireq_msg_next_key(m, &index)) names.push_back(name);
  EXPECT_EQ(names, (std::vector<std::string>{"MsgProtocol", "MsgVersion", "third"}));
  // The call that ended the loop moved the index from 2 to 3, the element count. Another call from
  // there still returns null, while a null message leaves the index untouched.
  EXPECT_EQ(index, 3);
  EXPECT_EQ(ireq_msg_next_key(m, &index), nullptr);
  index = 7;
  EXPECT_EQ(ireq_msg_next_key(nullptr, &index), nullptr);
  EXPECT_EQ(index, 7);
}

TEST_F(IreqMsg, JoinsAndSplitsDelimitedLists) {
  char *items[] = {const_cast<char *>("a"), const_cast<char *>("b"), const_cast<char *>("c")};
  char *text = nullptr;
  ASSERT_EQ(ireq_msg_array_to_delimited_list(area, items, 3, &text, ","), 0);
  EXPECT_STREQ(text, "a,b,c");
  ASSERT_EQ(ireq_msg_array_to_delimited_list(area, items, 0, &text, ","), 0);
  EXPECT_STREQ(text, "");

  struct Case {
    const char *text;
    const char *delimiter;
    // A text with n delimiters gives n + 1 pieces, empty ones included: "x::y:z::" holds "::"
    // twice and gives three, its single colon staying text. An empty delimiter splits nothing.
    std::vector<std::string> pieces;
  } cases[] = {
      {"a,,b", ",", {"a", "", "b"}},
      {"", ",", {""}},
      {",", ",", {"", ""}},
      {"2,3", ",", {"2", "3"}},
      {"x::y:z::", "::", {"x", "y:z", ""}},
      {"abc", "", {"abc"}},
  };
  for (const Case &c : cases) {
    char **array = nullptr;
    int count = -1;
    ASSERT_EQ(ireq_msg_delimited_list_to_array(area, c.text, c.delimiter, &array, &count), 0);
    EXPECT_EQ(std::vector<std::string>(array, array + count), c.pieces) << c.text;
  }
}

// Every allocation an operation makes can fail; each reports it only through
// its result and leaves its outputs null.
TEST_F(IreqMsg, ReportsNoMemoryThroughResults) {
  // Each pass makes a different allocation fail, the n-th, so every step of the create is seen to
  // fail once.
  for (long n = 1; n <= 3; ++n) {
    sim_test::fail("stg_*", n);
    EXPECT_EQ(ireq_msg_create(area, "P", "1", 10), nullptr) << n;
  }
  for (long n = 1; n <= 4; ++n) {  // growth arrays, then the copies
    // No clear_faults comes before this create, so it relies on the fault of the previous pass
    // having been used up.
    ireq_msg_t *m = ireq_msg_create(area, "P", "1", 2);
    sim_test::fail("stg_*", n);
    EXPECT_EQ(ireq_msg_add_element(m, "n", "v"), 0) << n;
    EXPECT_EQ(m->count, 2);
    // When n is 1 or 2 an array allocation fails and the capacity stays 2. When n is 3 or 4 the
    // arrays have already grown to 12 and a copy fails, so the larger capacity remains but the
    // count does not move.
    EXPECT_EQ(m->capacity, n <= 2 ? 2 : 12) << n;
  }
  sim_test::clear_faults();
  ireq_msg_t *m = ireq_msg_create(area, "P", "1", 2);
  sim_test::fail("stg_*", 1);
  // A non-null marker that is never dereferenced: the null check below passes only if the failing
  // call writes its output.
  char *text = reinterpret_cast<char *>(1);
  EXPECT_EQ(ireq_msg_to_string(m, area, &text), 1);
  EXPECT_EQ(text, nullptr);
  for (long n = 1; n <= 4; ++n) {
    sim_test::fail("stg_*", n);
    EXPECT_EQ(ireq_msg_from_string(area, "a=b\n"), nullptr) << n;
  }
  char *items[] = {const_cast<char *>("a")};
  sim_test::fail("stg_*", 1);
  text = reinterpret_cast<char *>(1);
  EXPECT_EQ(ireq_msg_array_to_delimited_list(area, items, 1, &text, ","), 1);
  EXPECT_EQ(text, nullptr);
  for (long n = 1; n <= 2; ++n) {
    sim_test::fail("stg_*", n);
    char **array = reinterpret_cast<char **>(1);
    // Starting from -1 shows that the failing call sets the count to 0 itself.
    int count = -1;
    EXPECT_EQ(ireq_msg_delimited_list_to_array(area, "a,b", ",", &array, &count), 1) << n;
    EXPECT_EQ(array, nullptr);
    EXPECT_EQ(count, 0);
  }
}

TEST(IreqMessages, TableHoldsItsRows) {
  EXPECT_STREQ(_ireq_lib_libireq_msg_table.catalogue, "libireq_lib");
  EXPECT_EQ(_ireq_lib_libireq_msg_table.set, 1);
  // The rows come from ireq_msg.def, whose MSG entries expand through the macro defined just
  // before the include, so the table is compared with that list and not with a second copy kept
  // here.
  const velo_test::MsgRow rows[] = {
#define MSG VELO_TEST_MSG_ROW
#include "ireq_msg.def"
#undef MSG
  };
  velo_test::ExpectRows(_ireq_lib_libireq_msg_table, rows);
}

}  // namespace
