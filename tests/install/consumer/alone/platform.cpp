// velo::platform alone: a storage area and the message layer's formatting.
#include <cstdio>

#include "imsg.h"
#include "stg.h"

int main() {
  stg_area_t area = stg_create_area(64);
  char line[IMSG_SPRINTF_MAX];
  imsg_sprintf(line, "%s", -1, stg_area_strdup(area, "area"));
  stg_delete_area(&area);
  std::printf("libveloplatform alone: %s\n", line);
  return 0;
}
