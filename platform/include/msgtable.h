/* Message-table record: the catalogue texts a module prints by 0-based
 * position. Plain constant data, shared by every deliverable. */
#ifndef VELO_MSGTABLE_H
#define VELO_MSGTABLE_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Every call declared here is part of the outside interface. */
#pragma GCC visibility push(default)

typedef struct MessageTableRecord {
  const char *catalogue;        /* catalogue name */
  const char *component;        /* component name */
  uint16_t set;                 /* message-set number */
  uint16_t count;               /* number of texts */
  const char *const *texts;     /* texts, in position order */
  const uint16_t *numbers;      /* catalogue number of each position */
} MessageTableRecord;

/* Message tables from one list: a definition file holds one row per
 * message, in position order,
 *     MSG(POSITION_NAME, catalogue_number, "text")
 * and is included once for each of these expansions of MSG, so that the
 * position constants, the texts and the numbers come from the same rows:
 *     enum {
 *     #define MSG MSGTABLE_POSITION
 *     #include "x_msg.def"
 *     #undef MSG
 *       X_MSG_COUNT
 *     };
 * and likewise MSGTABLE_TEXT and MSGTABLE_NUMBER for the arrays, which the
 * record's count and MSGTABLE_CHECK then tie to X_MSG_COUNT
 * (msgtable_arrays.h writes both arrays). Tests include the same file to
 * read the rows back. */
#define MSGTABLE_POSITION(position, number, text) position,
#define MSGTABLE_TEXT(position, number, text) text,
#define MSGTABLE_NUMBER(position, number, text) number,
#define MSGTABLE_CHECK(texts, numbers, count) \
  static_assert(sizeof(texts) / sizeof((texts)[0]) == (count) && \
                    sizeof(numbers) / sizeof((numbers)[0]) == (count), \
                "one text and one number per position")

#pragma GCC visibility pop

#ifdef __cplusplus
}
#endif

#endif
