// poolmap_ texts: the pool-map grammar of the stand-in (described in poolmap.h).
#include <cctype>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "imsg.h"
#include "poolmap.h"
#include "sim_call.h"
#include "sim_probe.h"

namespace {

// Parses a pool map such as "a:b;c:d" into two parallel arrays of records, sources and targets,
// where equal indexes form a pair. Names are first collected in vectors and only copied into the
// caller's storage area once the whole text has parsed. Every failure goes through one helper that
// zeroes the count and nulls both arrays.
bool pool_char(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '.' || c == '-';
}

// Reads one pool name at p; advances p. Empty when none is there.
std::string read_pool(const char*& p) {
  const char* start = p;
  while (pool_char(*p)) ++p;
  return std::string(start, size_t(p - start));
}

// Accepts null out pointers, because the argument check reports a missing one through this same
// path.
int no_pairs(int code, int* count, poolmap_rec_t** names, poolmap_rec_t** targets) {
  if (count) *count = 0;
  if (names) *names = nullptr;
  if (targets) *targets = nullptr;
  return code;
}

int reject(int code, const char* format, const char* text, int* count, poolmap_rec_t** names,
           poolmap_rec_t** targets) {
  imsg_print(IMSG_ERROR, format, -1, text);
  return no_pairs(code, count, names, targets);
}

// Records of the pools in the area; null when the area has no room.
poolmap_rec_t* place(stg_area_t area, const std::vector<std::string>& pools) {
  auto* recs = static_cast<poolmap_rec_t*>(stg_alloc(area, sizeof(poolmap_rec_t) * pools.size()));
  if (!recs) return nullptr;
  for (size_t i = 0; i < pools.size(); ++i) {
    char* name = stg_area_strdup(area, pools[i].c_str());
    // Records and names already placed stay in the area on failure; nothing is released here.
    if (!name) return nullptr;
    // For "a:b;c:d" the sources become {a, 1, 0} and {c, 1, 1}: name, length, position.
    recs[i] = poolmap_rec_t{name, uint32_t(pools[i].size()), uint32_t(i)};
  }
  return recs;
}

}  // namespace

extern "C" int poolmap_crack_mapstring_and_check(const char* text, stg_area_t area, int flags,
                                                 int* count, poolmap_rec_t** names,
                                                 poolmap_rec_t** targets) {
  SIM_RECORD(sim_probe::arg(text), sim_probe::arg(int(area)), sim_probe::arg(flags));
  if (int code = sim_probe::fault(__func__))
    return no_pairs(code, count, names, targets);
  if (!count || !names || !targets || flags != 0)
    return reject(POOLMAP_E_SYNTAX, "Pool map \"%s\" cannot be parsed here.\n", text ? text : "",
                  count, names, targets);
  // A null text is read as an empty map, which succeeds with no pairs.
  if (!text) text = "";
  std::vector<std::string> sources, dests;
  const char* p = text;
  while (*p) {
    std::string from = read_pool(p);
    // An empty name also catches a leading separator or a character outside the pool alphabet,
    // since the reader then does not advance.
    if (from.empty() || *p != ':')
      return reject(POOLMAP_E_SYNTAX, "Pool map \"%s\" is not a list of source:target pairs.\n",
                    text, count, names, targets);
    ++p;
    std::string to = read_pool(p);
    // After the target only the end or ';' may follow, and a ';' must have text behind it: "a:b;"
    // is refused here, while "a:b;;" fails on the empty source of the next round.
    if (to.empty() || (*p && *p != ';') || (*p == ';' && !p[1]))
      return reject(POOLMAP_E_SYNTAX, "Pool map \"%s\" is not a list of source:target pairs.\n",
                    text, count, names, targets);
    // Length is checked after the pair's syntax, so a pair with both faults answers
    // POOLMAP_E_SYNTAX.
    if (from.size() > POOLMAP_NAME_MAX || to.size() > POOLMAP_NAME_MAX)
      return reject(POOLMAP_E_NAME, "Pool map \"%s\" names a pool that is too long.\n", text, count,
                    names, targets);
    sources.push_back(std::move(from));
    dests.push_back(std::move(to));
    if (*p == ';') ++p;
  }
  *count = 0;
  *names = nullptr;
  *targets = nullptr;
  // Returning here also keeps a zero-size request from reaching the allocator.
  if (sources.empty()) return 0;
  poolmap_rec_t* n = place(area, sources);
  poolmap_rec_t* t = n ? place(area, dests) : nullptr;
  if (!n || !t)
    return reject(POOLMAP_E_NO_AREA, "No room to parse pool map \"%s\".\n", text, count, names,
                  targets);
  *count = int(sources.size());
  *names = n;
  *targets = t;
  return 0;
}
