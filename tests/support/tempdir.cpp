/*
 * Makes a uniquely named directory under TMPDIR, or /tmp when that is unset or empty, and takes
 * the tree away again in two walks.
 */
#include "support/tempdir.h"

#include <ftw.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <vector>

namespace velo_test {

TempDir::TempDir() {
  const char *base = std::getenv("TMPDIR");
  std::string pattern = std::string(base && *base ? base : "/tmp") + "/velo-test-XXXXXX";
  std::vector<char> buf(pattern.begin(), pattern.end());
  buf.push_back('\0');
  // mkdtemp writes the name over the X's, hence the writable copy; on failure path_ stays empty
  // and the destructor does nothing.
  if (mkdtemp(buf.data())) path_ = buf.data();
}

TempDir::~TempDir() {
  if (path_.empty()) return;
  // Give back search permission a test may have taken away, then remove.
  nftw(path_.c_str(),
       [](const char *p, const struct stat *st, int type, struct FTW *) {
         if (type == FTW_D || type == FTW_DNR) chmod(p, st->st_mode | 0700);
         return 0;
       },
       16, FTW_PHYS);
  // FTW_DEPTH takes contents before their directory, which must be empty to go; FTW_PHYS removes a
  // link, not its target.
  nftw(path_.c_str(),
       [](const char *p, const struct stat *, int, struct FTW *) { return std::remove(p); }, 16,
       FTW_DEPTH | FTW_PHYS);
}

std::string TempDir::write(const std::string &name, const std::string &content) const {
  std::string p = file(name);
  std::ofstream f(p, std::ios::binary | std::ios::trunc);
  f << content;
  return p;
}

std::string TempDir::read(const std::string &path, bool *exists) {
  std::ifstream f(path, std::ios::binary);
  if (exists) *exists = bool(f);
  std::ostringstream s;
  if (f) s << f.rdbuf();
  return s.str();
}

}  // namespace velo_test
