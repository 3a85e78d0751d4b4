// Fuzzes pool maps over the stand-in grammar: a text that parses binds each
// pool it names to its first target and nothing else; a refused one leaves
// the map empty; both keep the text; the parse area is always freed.
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

#include "rpo_pool_map.h"
#include "sim_test.h"

namespace {
void check(bool ok) {
  if (!ok) __builtin_trap();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 1024) return 0;  // bound the work per input
  const std::string text(reinterpret_cast<const char*>(data), size);
  const long areas = sim_test::live("stg.areas");
  {
    GCL_Status st;
    RPO_PoolMap map(st, GCL_String(text.c_str(), unsigned(text.size())), 8);
    GCL_Status scribe_st;
    GCL_String kept;
    map.scribe(scribe_st, kept);
    check(std::string(kept.c_str(), kept.length()) == text);
    if (!st.is_ok()) {
      check(map.IsEmpty());
    } else {
      // The model: "a:b;c:d" split by hand, first target kept; the parser
      // reads the text as a C string.
      const std::string parsed = text.substr(0, text.find('\0'));
      std::map<std::string, std::string> model;
      size_t at = 0;
      while (at < parsed.size()) {
        size_t end = parsed.find(';', at);
        if (end == std::string::npos) end = parsed.size();
        const std::string pair = parsed.substr(at, end - at);
        const size_t colon = pair.find(':');
        check(colon != std::string::npos);
        model.emplace(pair.substr(0, colon), pair.substr(colon + 1));
        at = end + 1;
      }
      check(map.Extent() == model.size());
      for (const auto& [name, target] : model) {
        const GCL_String key(name.c_str());
        check(map.IsBound(key));
        check(target == map.ValueOf(key).c_str());
      }
    }
  }
  check(sim_test::live("stg.areas") == areas);
  return 0;
}
