// Fuzzes the reading of a remote list reply's "Choices" against a list: the
// first byte gives the number of items, the second whether several may be
// chosen, the rest is the text. What is accepted are items of the list, in
// list order, each once, and only the empty text chooses nothing.
#include <cstdint>
#include <cstring>
#include <string>

#include "querant.h"
#include "stg.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size < 2 || size > 65536) return 0;
  int item_count = data[0] % 40;
  int several = data[1] & 1;
  std::string text(reinterpret_cast<const char *>(data + 2), size - 2);
  text.resize(std::strlen(text.c_str()));
  if (int *selected = prompt_remote_choices(text.c_str(), item_count, several)) {
    int n = 0;
    for (; selected[n] != -1; ++n)
      if (selected[n] < 1 || selected[n] > item_count || (n > 0 && selected[n] <= selected[n - 1]))
        __builtin_trap();
    if ((n == 0) != text.empty() || (!several && n > 1)) __builtin_trap();
    stg_free(selected);
  }
  return 0;
}
