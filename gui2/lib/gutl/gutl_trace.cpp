// Trace gates and the function tracer of the macro and menu units.
#include <cstdint>
#include <cstdlib>

#include "gutl_internal.h"
#include "imsg.h"

namespace gutl {

bool trace_on(const char *subsystem, int level) {
  return imsg_get_desired_verbosity() > level - 1 && imsg_should_trace(subsystem, level);
}

FunctionTrace::FunctionTrace(const char *subsystem, const char *function)
    : subsystem_(subsystem), function_(function) {
  if (trace_on(subsystem_, 3)) imsg_print(IMSG_TRACE, &_gu_msg_gu_msg_table, 0, function_);
}

FunctionTrace::~FunctionTrace() {
  if (trace_on(subsystem_, 3)) imsg_print(IMSG_TRACE, &_gu_msg_gu_msg_table, 1, function_);
}

void out_of_memory() {
  // libvelogu refuses any size its header cannot hold, with its banner.
  gu_malloc(SIZE_MAX);
  std::abort();
}

size_t checked_add(size_t a, size_t b) {
  size_t r;
  if (__builtin_add_overflow(a, b, &r)) out_of_memory();
  return r;
}

size_t checked_mul(size_t a, size_t b) {
  size_t r;
  if (__builtin_mul_overflow(a, b, &r)) out_of_memory();
  return r;
}

}  // namespace gutl
