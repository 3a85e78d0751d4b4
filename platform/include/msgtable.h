/* Message-table record: the catalogue texts a module prints by 0-based
 * position. Plain constant data, shared by every deliverable. */
#ifndef VELO_MSGTABLE_H
#define VELO_MSGTABLE_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct MessageTableRecord {
  const char *catalogue;        /* catalogue name */
  const char *component;        /* component name */
  uint16_t set;                 /* message-set number */
  uint16_t count;               /* number of texts */
  const char *const *texts;     /* texts, in position order */
  const uint16_t *numbers;      /* catalogue number of each position */
} MessageTableRecord;

#ifdef __cplusplus
}
#endif

#endif
