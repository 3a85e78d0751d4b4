// What libvelorpo shows to the programs that load it: the tables and the
// stamp by their plain names, and otherwise only the library's own classes
// (everything else stays hidden, so that no internal name can clash with a
// program's).
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstring>
#include <sstream>
#include <string>

#include "libvelorpo.h"
#include "support/imsg_capture.h"
#include "support/process.h"

namespace {

bool ends_with(const std::string& text, const std::string& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

TEST(RpoExports, TablesAndStampAreFoundByName) {
  void* self = dlopen(nullptr, RTLD_NOW);
  for (const char* name :
       {"_rpo_rpo_msg_table", "_rpo_view_rpo_msg_table", "_rpo_registry_rpo_msg_table",
        "_rpo_hyperlink_rpo_msg_table", "_rpo_element_factory_rpo_msg_table",
        "libvelorpo_copyright_array", "libvelorpo_sprintf_verid", "libvelorpo_print_verid",
        "rpo_info_stg_area", "rpo_info_stg_area_refcount", "rpo_info_stg_count"})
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

TEST(RpoExports, OnlyTheLibraryOwnNamesAreExported) {
  velo_test::RunResult r =
      velo_test::run_program("/usr/bin/nm", {"-D", "--defined-only", "-C", VELORPO_FILE});
  ASSERT_EQ(r.status, 0) << r.err;
  std::istringstream lines(r.out);
  std::string line;
  int names = 0;
  while (std::getline(lines, line)) {
    if (line.find("__odr_asan") != std::string::npos) continue;  // sanitizer bookkeeping
    ++names;
    // Exported data the outside reads by name.
    if (line.find(" libobj_cache") != std::string::npos ||
        line.find(" rpo_info_stg_") != std::string::npos)
      continue;
    EXPECT_TRUE(line.find("RPO_") != std::string::npos || line.find(" _rpo_") != std::string::npos ||
                line.find(" libvelorpo_") != std::string::npos ||
                line.find(" rpo_info_stg_") != std::string::npos)
        << line;
  }
  EXPECT_GT(names, 8);
}

}  // namespace
