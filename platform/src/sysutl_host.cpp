// Host identity of the stand-in.
#include "sysutl.h"

#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>

extern "C" int sysutl_myhostid(void) {
  if (const char *v = std::getenv("SYSUTL_HOSTID")) {
    if (*v) {
      char *end = nullptr;
      errno = 0;
      unsigned long long n = std::strtoull(v, &end, 0);
      // A bad override is ignored rather than half-read.
      if (errno == 0 && end && *end == '\0' && n <= UINT32_MAX) return int(uint32_t(n));
    }
  }
  return int(uint32_t(gethostid()));
}
