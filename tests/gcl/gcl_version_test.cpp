// The library's version stamp and its exported message tables, looked up by
// name as the tools that load the library do.
#include <gtest/gtest.h>
#include <dlfcn.h>

#include <cstring>
#include <string>

#include "gcl_imsg_redirect.h"
#include "gcl_msg_tables.h"
#include "libvelogcl.h"

#include "support/msgtable_rows.h"

namespace {

TEST(GclVersion, LineIsPaddedAndPrintedAsFormatted) {
  char buffer[LIBVELO_VERID_BUFSIZE];
  int n = libvelogcl_sprintf_verid(buffer);
  std::string line(buffer);
  ASSERT_EQ(size_t(n), line.size());
  ASSERT_LT(line.size(), size_t(LIBVELO_VERID_BUFSIZE));
  // The name's 10 characters, 23 blanks of padding and one more blank make 34, so the text after
  // them starts at index 34.
  EXPECT_EQ(std::string("libvelogcl") + std::string(23, ' ') + " ", line.substr(0, 34));
  EXPECT_NE(' ', line[34]);
  EXPECT_EQ(")\n", line.substr(line.size() - 2));
  EXPECT_EQ(std::string::npos, line.find("  ", 34));  // single blanks in the date

  GCL_Status st;
  {
    GCL_ImsgRedirect scope(st);
    libvelogcl_print_verid();
  }
  EXPECT_EQ(line, st.error_message().c_str());
}

TEST(GclVersion, NoticeBox) {
  const char* const* notice = libvelogcl_copyright_array();
  int lines = 0;
  for (; notice[lines]; ++lines) EXPECT_EQ(73u, std::strlen(notice[lines])) << lines;
  EXPECT_EQ(9, lines);
}

TEST(GclVersion, ExportedNames) {
  // RTLD_NOLOAD gives a handle only if the library is already in the process, so the lookup cannot
  // succeed by loading it afresh. The handle still counts as a reference, hence the dlclose.
  void* lib = dlopen("libvelogcl.so.1", RTLD_NOW | RTLD_NOLOAD);
  ASSERT_NE(nullptr, lib);
  for (const char* name : {"libvelogcl_copyright_array", "libvelogcl_sprintf_verid",
                           "libvelogcl_print_verid", "_gcl_gcl_msg_table", "_gcl_string_gcl_msg_table"})
    EXPECT_NE(nullptr, dlsym(lib, name)) << name;
  dlclose(lib);
}

TEST(GclMessageTables, Rows) {
  const MessageTableRecord& gcl = _gcl_gcl_msg_table;
  EXPECT_STREQ("gcl_libobj", gcl.catalogue);
  EXPECT_STREQ("gcl", gcl.component);
  EXPECT_EQ(1, gcl.set);
  const velo_test::MsgRow gcl_rows[] = {
#define MSG VELO_TEST_MSG_ROW
#include "gcl_msg.def"
#undef MSG
  };
  velo_test::ExpectRows(gcl, gcl_rows);
  const MessageTableRecord& str = _gcl_string_gcl_msg_table;
  EXPECT_STREQ("gcl_libobj", str.catalogue);
  EXPECT_STREQ("gcl", str.component);
  EXPECT_EQ(2, str.set);
  const velo_test::MsgRow string_rows[] = {
#define MSG VELO_TEST_MSG_ROW
#include "gcl_string_msg.def"
#undef MSG
  };
  velo_test::ExpectRows(str, string_rows);

  GCL_Status st;
  {
    GCL_ImsgRedirect scope(st);
    // The index is passed before the length, in the order the message prints them.
    imsg_print(6, &_gcl_string_gcl_msg_table, 0, 9, 3);
    imsg_print(6, &_gcl_gcl_msg_table, GCL_MSG_STATUS_USAGE_ERROR, "f.cpp", 12, "why");
  }
  EXPECT_STREQ(
      "Out of range error. Index = 9, String Length = 3\n"
      "GCL_Status class usage error occurred.\nFile: f.cpp Line: 12\nReason: why\n",
      st.error_message().c_str());
}

}  // namespace
