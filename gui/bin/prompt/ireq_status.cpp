// querant: whether a remote request channel exists.
#include <cstdlib>

#include "querant.h"

extern "C" int ireq_status(void) {
  const char *name = std::getenv("IREQ_REQUEST_FILENAME");
  return name && *name ? 1 : 0;
}
