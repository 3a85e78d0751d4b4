// tbs: the internal-error log line.
#include <cstdarg>
#include <string>

#include "imsg.h"
#include "imsg_internal.h"
#include "tbs.h"

extern "C" void tbs_log_int_error(const char *component, const void *table, int position,
                                  const char *source, int line, int flags, ...) {
  (void)flags;
  va_list ap;
  va_start(ap, flags);
  std::string text = velo_imsg::format_row(table, position, ap);
  va_end(ap);
  const char *app = imsg_get_app_name();
  std::string head = std::string(*app ? app : "velo") + ": Internal error (" +
                     (component ? component : "?") + ", " + (source ? source : "?") + ":" +
                     std::to_string(line) + "): ";
  velo_imsg::deliver(IMSG_ERROR, head + text, false);
}
