// A scratch directory for a fuzz target that works with files: made once,
// removed with everything in it when the run ends.
#pragma once

#include <ftw.h>
#include <stdio.h>
#include <stdlib.h>

#include <string>

namespace fuzz_scratch {

inline std::string &path() {
  static std::string dir;
  return dir;
}

inline int remove_entry(const char *entry, const struct stat *, int, struct FTW *) {
  return ::remove(entry);
}

inline void remove_all() { nftw(path().c_str(), remove_entry, 16, FTW_DEPTH | FTW_PHYS); }

// The directory, made on the first call.
inline const std::string &dir() {
  if (path().empty()) {
    char name[] = "/tmp/velo-fuzz.XXXXXX";
    if (!mkdtemp(name)) __builtin_trap();
    path() = name;
    atexit(remove_all);
  }
  return path();
}

}  // namespace fuzz_scratch
