// tbs_strerror over the outside headers: every code a family's header names
// has a text, the header's own words, and no number has two meanings. A
// new named code without its text fails here.
#include <gtest/gtest.h>

#include <dirent.h>

#include <fstream>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "sim_test_fixture.h"
#include "tbs.h"

namespace {

struct NamedCode {
  std::string name, header, words;  // words: the comment on its line, if any
  int code;
};

// Every "#define <FAMILY>_E_<X> <number>" (and _NOT_FOUND, _NO_VIEW,
// _LOOKUP_FAILED) of the outside headers.
std::vector<NamedCode> named_codes() {
  static const std::regex define(
      R"(^#define ([A-Z0-9]+_(E_[A-Z0-9_]+|NOT_FOUND|NO_VIEW|LOOKUP_FAILED)) +(-?[0-9]+) *(/\* *(.*[^ ]) *\*/)? *$)");
  std::vector<NamedCode> out;
  DIR *dir = opendir(VELO_PLATFORM_INCLUDE_DIR);
  if (dir == nullptr) return out;
  while (struct dirent *e = readdir(dir)) {
    const std::string header = e->d_name;
    if (header.size() < 3 || header.compare(header.size() - 2, 2, ".h") != 0) continue;
    std::ifstream in(std::string(VELO_PLATFORM_INCLUDE_DIR) + "/" + header);
    std::string line;
    std::smatch m;
    while (std::getline(in, line))
      if (std::regex_match(line, m, define))
        out.push_back({m[1].str(), header, m[5].str(), std::stoi(m[3].str())});
  }
  closedir(dir);
  return out;
}

class TbsError : public sim_test::Fixture {};

TEST_F(TbsError, EveryNamedCodeHasTheWordsOfItsHeader) {
  const std::vector<NamedCode> codes = named_codes();
  // The codes every family shares: tbs.h's, below the stand-in's own 3000s.
  // A family that names one takes its shared meaning.
  std::map<int, std::string> shared;
  for (const NamedCode &c : codes)
    if (c.header == "tbs.h" && c.code < 3000) shared[c.code] = c.words;
  ASSERT_FALSE(shared.empty()) << "no header read from " << VELO_PLATFORM_INCLUDE_DIR;

  std::map<int, std::string> meaning;  // outside the shared codes
  for (const NamedCode &c : codes) {
    SCOPED_TRACE(c.name + " (" + c.header + ")");
    const std::string text = tbs_strerror(c.code);
    EXPECT_NE(text.rfind("unknown error", 0), 0u) << c.code;
    auto s = shared.find(c.code);
    if (s != shared.end()) {
      EXPECT_EQ(text, s->second);
      continue;
    }
    if (!c.words.empty()) {
      EXPECT_EQ(text, c.words);
    }
    auto [at, fresh] = meaning.emplace(c.code, c.name);
    EXPECT_TRUE(fresh) << c.code << " is also " << at->second;
  }
  EXPECT_STREQ(tbs_strerror(0), "success");
  EXPECT_STREQ(tbs_strerror(tbs_errno2status(EIO)), strerror(EIO));
}

}  // namespace
