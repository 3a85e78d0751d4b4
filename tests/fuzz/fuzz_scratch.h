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

// A new directory below TMPDIR (the test command's own, which goes with
// it when a run is stopped before its atexit), named from prefix.
inline std::string make(const char *prefix) {
  const char *base = getenv("TMPDIR");
  std::string name = std::string(base && *base ? base : "/tmp") + "/" + prefix + "XXXXXX";
  if (!mkdtemp(&name[0])) __builtin_trap();
  return name;
}

// The directory, made on the first call.
inline const std::string &dir() {
  if (path().empty()) {
    path() = make("velo-fuzz.");
    atexit(remove_all);
  }
  return path();
}

}  // namespace fuzz_scratch
