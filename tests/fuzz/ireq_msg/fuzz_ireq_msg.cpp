// Fuzz target of the message parser: every text it accepts must write out
// and parse back to the same elements, whatever bytes the remote side sends.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "imsg.h"
#include "ireq.h"
#include "stg.h"

namespace {

// Parse errors print the whole text; keep the run quiet.
int discard(void *, const char *) { return 0; }

bool same_elements(const ireq_msg_t *a, const ireq_msg_t *b) {
  if (a->count != b->count) return false;
  for (int i = 0; i < a->count; ++i)
    if (std::strcmp(a->names[i], b->names[i]) != 0 || std::strcmp(a->values[i], b->values[i]) != 0)
      return false;
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  static const bool quiet = [] {
    imsg_window_t window = {discard, nullptr};
    imsg_use_window(&window);
    return true;
  }();
  (void)quiet;
  if (size > 65536) return 0;  // bounded work per input
  std::string text(reinterpret_cast<const char *>(data), size);
  text.resize(std::strlen(text.c_str()));  // the parser takes a zero-ended text

  stg_area_t area = stg_create_area(0);
  if (ireq_msg_t *first = ireq_msg_from_string(area, text.c_str())) {
    char *written = nullptr;
    if (ireq_msg_to_string(first, area, &written) != 0) std::abort();
    ireq_msg_t *second = ireq_msg_from_string(area, written);
    if (!second || !same_elements(first, second)) std::abort();
    const char *value = nullptr;
    for (int i = 0; i < first->count; ++i)
      if (!ireq_msg_get_element(second, first->names[i], &value)) std::abort();
  }
  char **pieces = nullptr;
  int count = 0;
  if (ireq_msg_delimited_list_to_array(area, text.c_str(), ",", &pieces, &count) == 0) {
    char *joined = nullptr;
    if (ireq_msg_array_to_delimited_list(area, pieces, count, &joined, ",") != 0 || text != joined)
      std::abort();
  }
  stg_delete_area(&area);
  return 0;
}
