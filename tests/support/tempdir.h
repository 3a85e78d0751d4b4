// A temporary directory removed, with everything in it, when the object goes.
#pragma once

#include <string>

namespace velo_test {

class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir &) = delete;
  TempDir &operator=(const TempDir &) = delete;

  const std::string &path() const { return path_; }
  // path()/name
  std::string file(const std::string &name) const { return path_ + "/" + name; }
  // Writes content to path()/name (mode 0644) and returns the full path.
  std::string write(const std::string &name, const std::string &content) const;
  // The bytes of a file ("" when it cannot be read); *exists tells whether it could.
  static std::string read(const std::string &path, bool *exists = nullptr);

 private:
  std::string path_;
};

}  // namespace velo_test
