/* A C program built against an installed velo's stand-in, as a C tool's
 * own would be: storage areas, string joining and the message layer's
 * formatting; prints a joined text and a formatted line. */
#include <stdio.h>

#include "imsg.h"
#include "stg.h"
#include "strutl.h"

int main(void) {
  stg_area_t area = stg_create_area(64);
  char *word = stg_area_strdup(area, "platform");
  char joined[32];
  if (word == NULL || strutl_concat(joined, sizeof joined, 3, "c", " ", word) != 0) return 1;
  char line[IMSG_SPRINTF_MAX];
  imsg_sprintf(line, "%s %d\n", -1, joined, 17);
  fputs(line, stdout);
  stg_delete_area(&area);
  return area == STG_AREA_NONE ? 0 : 1;
}
