// The five message tables against their definition files: a row out of
// place, a lost "not used" row, a wrong number or a retyped text would make
// every later message of the library print the wrong line.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "gcl_imsg_redirect.h"
#include "gcl_err_msg_stack.h"
#include "libobj/rpo/rpo_test.h"
#include "rpo_status_codes.h"
#include "support/imsg_capture.h"
#include "support/text.h"
#include "rpo_internal_error.h"
#include "rpo_msg_tables.h"
#include "sim_test.h"

namespace {

// Compares five message tables with rows expanded from rpo_msg_each.inc, then checks how messages
// print. Three macros turn the include into one list of tables, built once and read by the tests
// of texts, numbers, gaps, line endings and conversions. A message is asked for by its position,
// counted from 0 in its table, while its catalogue number is a separate value that starts at 1 and
// may jump. The last two tests print while a GCL_Status receives the messages, and end that
// redirection before they read the results.
enum Use { ERROR, WARNING, INFO, WARNING_ERROR, INTERNAL, UNUSED };

struct Row {
  int number;
  Use use;
  const char* text;
};

struct Table {
  const MessageTableRecord* record;
  const char* component;
  int set;
  int stated_count;
  std::vector<Row> rows;
};

// RPO_MSG_TABLE opens two braces, one for the Table and one for its rows, and RPO_MSG_END closes
// both, so the include must pair them. The symbolic name of a row is dropped here.
#define RPO_MSG_ROW(name, number, use, text) {number, use, text},
#define RPO_MSG_TABLE(symbol, component, set, count) {&symbol, component, set, count, {
#define RPO_MSG_END }},

// The list is made on the first call and stays at one address, which RowEndings needs because it
// keys its exceptions by the address of a Table.
const std::vector<Table>& tables() {
  static const std::vector<Table> all = {
#include "rpo_msg_each.inc"
  };
  return all;
}
#undef RPO_MSG_ROW
#undef RPO_MSG_TABLE
#undef RPO_MSG_END

// The index is the order of the tables in the include. A reordering shows in
// RecordsAreTheDefinitionFiles, where the set number tells tables 0 and 2 apart, since both have
// the component "libobj/rpo".
const Table& general() { return tables()[0]; }
const Table& view() { return tables()[1]; }
const Table& registry() { return tables()[2]; }
const Table& element_factory() { return tables()[4]; }

TEST(RpoMsgTables, RecordsAreTheDefinitionFiles) {
  struct {
    const Table& table;
    unsigned count;
    int set;
    const char* component;
  } expected[] = {{tables()[0], 53, 2, "libobj/rpo"},
                  {tables()[1], 16, 4, "rpo/view"},
                  {tables()[2], 7, 6, "libobj/rpo"},
                  {tables()[3], 3, 3, "rpo/hyperlink"},
                  {tables()[4], 35, 10, "libobj/ElementFactory"}};
  for (const auto& e : expected) {
    const MessageTableRecord& r = *e.table.record;
    SCOPED_TRACE(e.component);
    EXPECT_STREQ(r.catalogue, "rpo_libobj");
    EXPECT_STREQ(r.component, e.component);
    EXPECT_EQ(r.set, e.set);
    EXPECT_EQ(r.count, e.count);
    // This one stops the test, because the loop below reads rows up to the expected count and
    // would run past a shorter list.
    ASSERT_EQ(e.table.rows.size(), e.count);
    for (unsigned i = 0; i < e.count; ++i) {
      EXPECT_STREQ(r.texts[i], e.table.rows[i].text) << i;
      EXPECT_EQ(r.numbers[i], e.table.rows[i].number) << i;
    }
  }
}

// Numbers start at 1 and rise by one except at the catalogue's own gaps.
TEST(RpoMsgTables, NumbersRiseWithTheirGaps) {
  // Only the number before a jump is kept, not its width: 28, 29, 51 adds 29 to seen. An empty
  // list means that the table counts up without a jump.
  std::vector<std::vector<int>> gaps = {{29}, {}, {}, {}, {22, 28}};  // number before each gap
  for (size_t t = 0; t < tables().size(); ++t) {
    const auto& rows = tables()[t].rows;
    EXPECT_EQ(rows.front().number, 1);
    std::vector<int> seen;
    for (size_t i = 1; i < rows.size(); ++i) {
      ASSERT_GT(rows[i].number, rows[i - 1].number) << t << " " << i;
      if (rows[i].number != rows[i - 1].number + 1) seen.push_back(rows[i - 1].number);
    }
    EXPECT_EQ(seen, gaps[t]) << t;
  }
  // Numbers 1 to 29 fill positions 0 to 28, so position 29 is the first row after the gap, and
  // this fixes the width of the gap as well.
  EXPECT_EQ(general().rows[29].number, 51);
  for (const Row& r : element_factory().rows) {
    EXPECT_NE(r.number, 23);
    EXPECT_NE(r.number, 29);
  }
}

// Positions 4 and 5 share a text, and so do 11 and 12, each under its own number. Folding such a
// pair into one row would shift the position of every later message.
TEST(RpoMsgTables, RepeatedTextsKeepTheirOwnPositions) {
  for (int first : {4, 11}) {
    EXPECT_STREQ(general().rows[first].text, general().rows[first + 1].text);
    EXPECT_NE(general().rows[first].number, general().rows[first + 1].number);
  }
  EXPECT_EQ(general().rows[RPO_MSG_ENTRY_DELETE_FAILED_UNUSED].use, UNUSED);
  EXPECT_EQ(general().rows[RPO_MSG_ENTRY_DELETE_FAILED].use, ERROR);
}

using velo_test::ends_with;

// Every row ends with a line end but the few the catalogue ends otherwise.
TEST(RpoMsgTables, RowEndings) {
  // The key is the table's address and not its component, because the general and the registry
  // table have the same component text.
  std::set<std::pair<const Table*, int>> bare = {
      {&view(), RPO_VIEW_MSG_INVALIDATE_FAILED},
      {&registry(), RPO_REGISTRY_MSG_ENTRY_INFO_DELETE_FAILED},
      {&registry(), RPO_REGISTRY_MSG_UNEXPECTED_MOUNT_CHECK_OUTPUT}};
  std::set<std::pair<const Table*, int>> dot = {
      {&element_factory(), RPO_ELFACTORY_MSG_NO_TYPE_MANAGER},
      {&element_factory(), RPO_ELFACTORY_MSG_TEMP_DIR_NOT_DELETED},
      {&element_factory(), RPO_ELFACTORY_MSG_DEFAULT_TYPE_MANAGER}};
  for (const Table& t : tables())
    for (int i = 0; i < int(t.rows.size()); ++i) {
      std::string text = t.rows[i].text;
      SCOPED_TRACE(std::string(t.component) + " " + std::to_string(i));
      if (bare.count({&t, i})) {
        EXPECT_FALSE(ends_with(text, "\n"));
      } else if (dot.count({&t, i})) {
        EXPECT_TRUE(ends_with(text, "\n."));
      } else {
        EXPECT_TRUE(ends_with(text, "\n"));
      }
    }
}

// The conversions of a row, as letters ("sd" for "%s ... %d").
std::string conversions(const char* text) {
  std::string out;
  for (const char* p = text; *p; ++p) {
    if (*p != '%') continue;
    // Only the one character after the percent sign is taken, and a doubled percent sign counts as
    // none: "%s is 5%% of %d" gives "sd". A width such as "%5d" would give "5", which the
    // formatting test reports as an unknown shape.
    ++p;
    if (*p == '%') continue;
    out += *p;
  }
  return out;
}

// Each row formats with arguments of its own conversions, each argument
// showing in the line.
TEST(RpoMsgTables, EveryRowFormatsWithItsOwnArguments) {
  const char* a = "alpha";
  const char* b = "beta";
  const char* c = "gamma";
  for (const Table& t : tables())
    for (int i = 0; i < int(t.rows.size()); ++i) {
      std::string conv = conversions(t.rows[i].text);
      char buffer[IMSG_SPRINTF_MAX];
      std::vector<std::string> shown;
      if (conv == "") {
        imsg_sprintf(buffer, t.record, i);
      } else if (conv == "s") {
        imsg_sprintf(buffer, t.record, i, a);
        shown = {a};
      } else if (conv == "ss") {
        imsg_sprintf(buffer, t.record, i, a, b);
        shown = {a, b};
      } else if (conv == "sss") {
        imsg_sprintf(buffer, t.record, i, a, b, c);
        shown = {a, b, c};
      } else if (conv == "ds") {
        imsg_sprintf(buffer, t.record, i, 4711, a);
        shown = {"4711", a};
      } else if (conv == "sd") {
        imsg_sprintf(buffer, t.record, i, a, 4711);
        shown = {a, "4711"};
      } else {
        // A row with a new mix of conversions needs a branch of its own above. It is skipped here
        // because buffer has not been filled for it.
        ADD_FAILURE() << "row " << i << " of " << t.component << " has conversions " << conv;
        continue;
      }
      std::string line = buffer;
      size_t at = 0;
      for (const auto& s : shown) {
        // The search starts where the last argument was found, so the arguments must also appear
        // in their order: "beta" before "alpha" fails. Once one is missing, at is npos and the
        // later ones fail too.
        at = line.find(s, at);
        EXPECT_NE(at, std::string::npos) << t.component << " " << i << ": " << line;
      }
      if (t.rows[i].use == INTERNAL) {
        EXPECT_FALSE(conv.empty()) << "an internal error carries what failed";
      }
    }
}

class RpoMsgPrint : public RpoTest {};

TEST_F(RpoMsgPrint, UnresolvedNameIsTheStatusNewestMessage) {
  GCL_Status st;
  st.add_message(GCL_String("older\n"));
  {
    GCL_ImsgRedirect redirect(st);
    imsg_print(IMSG_ERROR, &_rpo_rpo_msg_table, RPO_MSG_UNRESOLVED_NAME, "/vobs/x");
  }
  EXPECT_STREQ(st.get_message_stack()->Top().c_str(),
               "Unable to resolve name \"/vobs/x\" to a Tarsel entity.\n");
  ASSERT_FALSE(sim_test::printed().empty());
  const auto& row = sim_test::printed().back();
  EXPECT_EQ(row.table, &_rpo_rpo_msg_table);
  // Position 52 is the last of the 53 rows, counted from 0; the catalogue number is not what gets
  // recorded.
  EXPECT_EQ(row.position, 52);
  EXPECT_EQ(row.kind, IMSG_ERROR);
}

TEST_F(RpoMsgPrint, InternalErrorLeavesTheCallerStatusAlone) {
  GCL_Status st;
  st.set(RPO_E_NOT_FOUND);
  st.add_message(GCL_String("kept\n"));
  GCL_Status failed;
  failed.set(77);
  failed.add_message(GCL_String("it broke\n"));
  velo_test::ImsgCapture terminal;
  {
    GCL_ImsgRedirect redirect(st);
    RPO_LOG_STATUS_INT_ERROR(_rpo_rpo_msg_table, RPO_MSG_EQUALITY_FAILED, "rpo_value", failed);
    RPO_LOG_INT_ERROR(_rpo_view_rpo_msg_table, RPO_VIEW_MSG_INVALIDATE_FAILED, "rpo_view", "v1", 9);
  }
  // Both internal errors were raised while st was receiving messages, yet its value and its text
  // must be the ones set before.
  EXPECT_EQ(st.value(), RPO_E_NOT_FOUND);
  EXPECT_STREQ(st.error_message().c_str(), "kept\n");
  const auto& log = sim_test::internal_errors();
  ASSERT_EQ(log.size(), 2u);
  EXPECT_EQ(log[0].component, "libobj/rpo");
  EXPECT_EQ(log[0].table, &_rpo_rpo_msg_table);
  EXPECT_EQ(log[0].position, 37);
  EXPECT_EQ(log[0].source, "/src/libobj/rpo/rpo_value");
  // The row's own text comes first, then the value and the message of the failed status. The
  // message brings its own line end, hence the two at the close.
  EXPECT_EQ(log[0].text, "Equality operation failed.\nStatus value: 77\nError message:\nit broke\n\n");
  EXPECT_EQ(log[1].component, "rpo/view");
  EXPECT_EQ(log[1].source, "/src/libobj/rpo/rpo_view");
  // No line end follows, since this row is one of the bare ones in RowEndings.
  EXPECT_EQ(log[1].text, "Call to view_mfs_inval_view() for view \"v1\" failed with status: 9");
}

}  // namespace
