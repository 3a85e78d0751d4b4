// velo::gutl alone: macro arguments scanned. The library takes its storage
// from libvelogu, and hands it out to be freed with gu_free.
#include <cstdio>

#include "gutl.h"

int main() {
  gutl_macro_parse_handle* args = gutl_macro_parse_arg("menu,item", ',');
  char* first = gutl_macro_next_arg(args);
  std::printf("libvelogutl alone: %s\n", first);
  gu_free(first);
  gutl_macro_parse_free_handle(args);
  return 0;
}
