// Fuzzes the reading of a Coop message property. The first byte chooses
// the property's type (the Coop message type or another), the rest is its
// value, ended by a zero byte as Xlib ends it. A registered kind reaches
// its callback with the kind and the arguments after the first ':', both
// inside the value; anything else is refused with a status.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "coop.h"
#include "coop/coop_internal.h"

namespace {

const unsigned char *g_value;
size_t g_value_size;
int g_calls;

int check(XClientMessageEvent *, const char *kind, const char *args) {
  auto inside = [](const char *p) {
    return p >= reinterpret_cast<const char *>(g_value) &&
           p < reinterpret_cast<const char *>(g_value) + g_value_size;
  };
  if (!inside(kind) || (args && !inside(args))) __builtin_trap();
  if (std::strchr(kind, ':')) __builtin_trap();
  ++g_calls;
  return 0;
}

const CoopMessageEntry kKinds[] = {{"OPEN", check},
                                   {"REGISTER_EXEC", check},
                                   {"UNREGISTER_ABORT", check},
                                   {"", check},
                                   {nullptr, nullptr}};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  static const bool ready = (CoopRegisterMessages(kKinds), true);
  (void)ready;
  if (size < 1 || size > 4 * 4096) return 0;
  const Atom coop = 300;
  Atom type = data[0] & 1 ? coop : Atom(data[0]);
  std::vector<unsigned char> value(data + 1, data + size);
  value.push_back(0);
  g_value = value.data();
  g_value_size = value.size();
  g_calls = 0;
  XClientMessageEvent event = {};
  CoopStatus status = CoopDeliverMessage(&event, coop, type, value.data());
  if (status == CoopSuccess ? g_calls != 1 : g_calls != 0) __builtin_trap();
  if (status != CoopSuccess && status != CoopBadMessage && status != CoopProtoError)
    __builtin_trap();
  return 0;
}
