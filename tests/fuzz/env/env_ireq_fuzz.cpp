// IREQ_REQUEST_TIMEOUT, IREQ_REQUEST_TIMEOUT_DELTA and IREQ_REQUEST_KEEPALIVE
// on any value, read as a request reads them: the time-out is positive, the
// wait limit is the time-out and twice the delta within an int, "TimeOut"
// says the same, and only a value whose leading number is 0 stops keepalives.
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "env_lines.h"
#include "ireq.h"

namespace {

void check(int caller_timeout, const std::vector<std::string> &values) {
  ireq_wait_t wait;
  ireq_wait_from_env(caller_timeout, &wait);
  if (wait.timeout <= 0 || wait.limit < wait.timeout) __builtin_trap();
  int timeout = 0, delta = 0;
  char end = 0;
  int fields = std::sscanf(wait.timeout_value, "%d,%d%c", &timeout, &delta, &end);
  if (timeout != wait.timeout || fields == 3 || (fields == 2 && delta <= 0)) __builtin_trap();
  long long limit = (long long)wait.timeout + (fields == 2 ? 2LL * delta : 0);
  if (wait.limit != (limit > INT_MAX ? INT_MAX : limit)) __builtin_trap();
  // A time-out the setting does not give stays the caller's.
  long configured = values.empty() ? 0 : std::strtol(values[0].c_str(), nullptr, 10);
  if ((configured > 0 && configured <= INT_MAX ? configured : caller_timeout) != wait.timeout)
    __builtin_trap();
  bool stopped = values.size() > 2 && std::strtol(values[2].c_str(), nullptr, 10) == 0;
  if (wait.keepalive != !stopped) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size > 4096) return 0;
  std::vector<std::string> values = set_from_lines(
      data, size, {"IREQ_REQUEST_TIMEOUT", "IREQ_REQUEST_TIMEOUT_DELTA", "IREQ_REQUEST_KEEPALIVE"});
  for (int caller_timeout : {300, 1, INT_MAX}) check(caller_timeout, values);
  return 0;
}
