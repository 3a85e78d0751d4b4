// The preferences tests' fixtures (g_pref_*_test.cpp): a temporary HOME
// with its ~/.xtarsel and children that run there (GutlPref), and the same
// in this process with the proceed prompt answered (GutlPrefHere); and the
// hooks g_pref_test.cpp plants at a save's write, flush, rename and read.
#pragma once

#include <dirent.h>
#include <stdio.h>
#include <unistd.h>

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "gutl.h"
#include "gutl_test_support.h"
#include "imsg.h"
#include "support/child_process.h"
#include "support/imsg_capture.h"
#include "support/scoped_env.h"
#include "support/tempdir.h"

// Run once at a save's first write, flush, rename and read (set by a case);
// the bytes read through pread so far.
extern std::function<void()> g_at_write, g_at_flush, g_at_rename, g_at_read;
extern size_t g_bytes_read;

namespace gutl_pref_test {

using gutl_test::next_descriptor;
using gutl_test::row;

inline bool contains(const std::string &text, const std::string &part) {
  return text.find(part) != std::string::npos;
}

class GutlPref : public GutlTest {
 protected:
  std::string file() const { return home_.file(".xtarsel"); }
  void write_file(const std::string &text) const { home_.write(".xtarsel", text); }
  std::string read_file() const { return velo_test::TempDir::read(file()); }

  // Runs body in a child with HOME the temporary directory, no terminal and
  // its input at end of file.
  velo_test::ChildResult child(const std::function<void()> &body,
                               velo_test::EnvList env = {}) const {
    env.push_back({"HOME", home_.path().c_str()});
    env.push_back({"IMSG_TRACE", nullptr});
    bool has_debug = false;
    for (const auto &e : env) has_debug |= e.first == "DEBUG_PREFERENCE";
    if (!has_debug) env.push_back({"DEBUG_PREFERENCE", nullptr});
    return velo_test::run_in_child(
        [&body] {
          setsid();
          if (freopen("/dev/null", "r", stdin) == nullptr) _exit(90);
          body();
        },
        env);
  }

  // The home's entries but the saves' lock, which stays once made.
  std::vector<std::string> entries() const {
    std::vector<std::string> names;
    DIR *d = opendir(home_.path().c_str());
    while (struct dirent *e = readdir(d))
      if (std::string(e->d_name) != "." && std::string(e->d_name) != ".." &&
          std::string(e->d_name) != ".xtarsel.lock")
        names.push_back(e->d_name);
    closedir(d);
    return names;
  }

  velo_test::TempDir home_;
};

// The same in this process: HOME at the temporary directory, no dump, and
// the proceed prompt answered by keeping its text.
class GutlPrefHere : public GutlPref {
 protected:
  void SetUp() override {
    GutlPref::SetUp();
    imsg_prompt_procs_t procs = {};
    procs.proceed = [](int, const char *prompt, int, int def, void *seen) {
      *static_cast<std::string *>(seen) += prompt;
      return def;
    };
    imsg_use_prompt_procs(&procs, &prompted_);
  }
  void TearDown() override {
    imsg_use_prompt_procs(nullptr, nullptr);
    GutlPref::TearDown();
  }
  velo_test::ScopedEnv home_env_{"HOME", home_.path().c_str()};
  velo_test::ScopedEnv debug_env_{"DEBUG_PREFERENCE", nullptr};
  velo_test::ImsgCapture capture_;
  std::string prompted_;
};

}  // namespace gutl_pref_test
