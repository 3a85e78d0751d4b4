// velo::sim alone: a registry record made and freed.
#include <cstdio>

#include "rgy.h"

int main() {
  rgy_entry_h_t_struct* entry = nullptr;
  if (rgy_create_entry(3, 0, &entry) != 0 || entry == nullptr) return 1;
  if (rgy_delete_entry(&entry) != 0) return 1;
  std::printf("libvelosim alone: entry\n");
  return 0;
}
