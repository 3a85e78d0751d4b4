// wild: file-name pattern expansion through glob(3).
#include "wild.h"

#include <glob.h>
#include <string.h>

#include <string>

#include "stg.h"

extern "C" int wild_glob(const char *text, const char *directory, char **result) {
  if (result == nullptr) return -1;
  *result = nullptr;
  if (text == nullptr) return -1;
  // A relative pattern is expanded below the directory, whose prefix is taken
  // off every name again so that names stay relative as typed.
  std::string prefix;
  if (directory != nullptr && *directory != '\0' && strcmp(directory, ".") != 0 &&
      text[0] != '/' && text[0] != '~') {
    prefix = directory;
    if (prefix.back() != '/') prefix += '/';
  }
  std::string pattern = prefix + text;
  glob_t found;
  memset(&found, 0, sizeof found);
  int rc = glob(pattern.c_str(), GLOB_NOCHECK | GLOB_TILDE, nullptr, &found);
  if (rc != 0) {
    globfree(&found);
    return -1;
  }
  std::string joined;
  for (size_t i = 0; i < found.gl_pathc; ++i) {
    const char *name = found.gl_pathv[i];
    if (!prefix.empty() && strncmp(name, prefix.c_str(), prefix.size()) == 0)
      name += prefix.size();
    if (i > 0) joined += ' ';
    joined += name;
  }
  globfree(&found);
  char *block = static_cast<char *>(stg_malloc(joined.size() + 1));
  if (block == nullptr) return -1;
  memcpy(block, joined.c_str(), joined.size() + 1);
  *result = block;
  return 0;
}
