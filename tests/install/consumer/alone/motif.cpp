// velo::motif alone: a text list made, joined and freed.
#include <cstdio>

#include "stg.h"
#include "tlist.h"

int main() {
  char** list = tlist_create();
  tlist_add(&list, "text");
  tlist_add(&list, "list");
  char* joined = tlist_to_buff(list, ' ');
  std::printf("libvelomotif alone: %s\n", joined);
  stg_free(joined);
  tlist_free(list);
  return 0;
}
