// LIBOBJ_CACHE on any value, under each value of the exported switch
// libobj_cache: a cache scope switches the VOB library's cache on unless
// kept off ("off", or the switch at 1), says so only when verbose
// ("verbose", or the switch at 2), and leaves the cache off when it ends.
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <iostream>
#include <sstream>
#include <string>

#include "env_lines.h"
#include "rpo_vob_object_cache.h"
#include "sim_test_objects.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size > 4096) return 0;
  std::vector<std::string> values = set_from_lines(data, size, {"LIBOBJ_CACHE"});
  std::string setting = values.empty() ? "" : values[0];
  for (int exported : {0, 1, 2, 3}) {
    libobj_cache = exported;
    bool off = exported == 1 || (!values.empty() && setting == "off");
    bool verbose = exported == 2 || (!values.empty() && setting == "verbose");
    // The statistics go to standard output as well: kept off the run's.
    std::ostringstream said;
    std::streambuf *out = std::cout.rdbuf(said.rdbuf());
    std::fflush(stdout);
    int saved = dup(1), null = open("/dev/null", O_WRONLY);
    dup2(null, 1);
    {
      RPO_VobObjectCache scope;
      if (!RPO_VobObjectCache::is_enabled() || sim_test::object_cache_on() == off) __builtin_trap();
    }
    std::fflush(stdout);
    dup2(saved, 1);
    close(saved);
    close(null);
    std::cout.rdbuf(out);
    if (RPO_VobObjectCache::is_enabled() || sim_test::object_cache_on()) __builtin_trap();
    std::string text = said.str();
    bool enabling = text.find("enabling vob object cache") != std::string::npos;
    bool disabling = text.find("disabling vob object cache") != std::string::npos;
    if (enabling != (verbose && !off) || disabling != verbose) __builtin_trap();
  }
  libobj_cache = 0;
  return 0;
}
