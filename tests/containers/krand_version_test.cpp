// Guards the version stamp: the line's layout, that printing gives the
// same line through the message layer, and the exported names.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "libvelokrand.h"
#include "support/imsg_capture.h"

TEST(KrandVersion, LineLayoutAndPrint) {
  char buffer[LIBVELO_VERID_BUFSIZE];
  const int n = libvelokrand_sprintf_verid(buffer);
  const std::string line(buffer);
  ASSERT_EQ(static_cast<size_t>(n), line.size());
  EXPECT_EQ(line.substr(0, 34), "libvelokrand" + std::string(21, ' ') + " ");
  EXPECT_NE(line[34], ' ');
  EXPECT_NE(line.find(" ("), std::string::npos);
  EXPECT_EQ(line.substr(line.size() - 2), ")\n");
  velo_test::ImsgCapture capture;
  libvelokrand_print_verid();
  EXPECT_EQ(capture.text(), line);
}

TEST(KrandVersion, ExportedNames) {
  void* lib = dlopen("libvelokrand.so.1", RTLD_NOW | RTLD_NOLOAD);
  ASSERT_NE(lib, nullptr);
  for (const char* name : {"libvelokrand_copyright_array", "libvelokrand_sprintf_verid",
                           "libvelokrand_print_verid"})
    EXPECT_NE(dlsym(lib, name), nullptr) << name;
  dlclose(lib);
}
