// Tests of libvelorpo (the stamp) and rpo_msg_tables as the loader sees them.
// What libvelorpo shows to the programs that load it: the tables and the
// stamp by their plain names (tests/exports checks that nothing else but the
// library's own classes is exported).
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "libvelorpo.h"
#include "support/imsg_capture.h"
#include "support/text.h"

namespace {

using velo_test::ends_with;

TEST(RpoExports, TablesAndStampAreFoundByName) {
  void* self = dlopen(nullptr, RTLD_NOW);
  for (const char* name :
       {"_rpo_rpo_msg_table", "_rpo_view_rpo_msg_table", "_rpo_registry_rpo_msg_table",
        "_rpo_hyperlink_rpo_msg_table", "_rpo_element_factory_rpo_msg_table",
        "libvelorpo_copyright_array", "libvelorpo_sprintf_verid", "libvelorpo_print_verid"})
    EXPECT_NE(dlsym(self, name), nullptr) << name;
  dlclose(self);
}

TEST(RpoExports, VersionLinePadsTheNameTo33) {
  char line[LIBVELO_VERID_BUFSIZE];
  int n = libvelorpo_sprintf_verid(line);
  EXPECT_EQ(n, int(std::strlen(line)));
  std::string text = line;
  EXPECT_EQ(text.substr(0, 34), "libvelorpo" + std::string(23, ' ') + " ");
  EXPECT_NE(text[34], ' ');
  EXPECT_TRUE(ends_with(text, ")\n"));
  const char* const* notice = libvelorpo_copyright_array();
  int lines = 0;
  for (; notice[lines]; ++lines) EXPECT_EQ(std::strlen(notice[lines]), 73u);
  EXPECT_EQ(lines, 9);
  velo_test::ImsgCapture capture;
  libvelorpo_print_verid();
  EXPECT_EQ(capture.text(), text);
}

}  // namespace
