// tbs: the internal-error log. An internal error is recorded, never captured:
// the caller's status must not change because something was logged, so the
// line goes past the redirect procedures to the terminal (or the window).
#include <cstdarg>
#include <string>

#include "imsg.h"
#include "imsg_internal.h"
#include "sim_probe.h"
#include "tbs.h"

extern "C" void tbs_log_int_error(const char *component, const void *table, int position,
                                  const char *source, int line, int flags, ...) {
  (void)flags;
  va_list ap;
  va_start(ap, flags);
  std::string text = velo_imsg::format_row(table, position, ap);
  va_end(ap);
  const char *app = imsg_get_app_name();
  std::string entry = std::string(*app ? app : "velo") + ": Internal error (" +
                      (component ? component : "?") + ", " + (source ? source : "?") + ":" +
                      std::to_string(line) + "): " + text;
  velo_imsg::deliver_default(entry);
  sim_probe::internal_error(sim_test::InternalError{component ? component : "", table, position,
                                                    source ? source : "", line, std::move(text),
                                                    std::move(entry)});
}
