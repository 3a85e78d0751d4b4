/* Text lists: a growable run of string copies behind a handle, joined into
 * one text and freed together. Two int words (count, capacity) stand in
 * front of the first slot. */
#ifndef VELO_TLIST_H
#define VELO_TLIST_H

#include "velomotif_export.h"

#ifdef __cplusplus
extern "C" {
#endif

/* A new, empty list (capacity 100); null when memory runs out. */
VELO_MOTIF_EXPORT char **tlist_create(void);
/* Adds a copy of text (the handle may move) and returns the copy; null when
 * memory runs out (the list is then unchanged). */
VELO_MOTIF_EXPORT char *tlist_add(char ***handle, const char *text);
/* The strings joined by the separator, in a new block (stg_free). */
VELO_MOTIF_EXPORT char *tlist_to_buff(char **list, char separator);
/* Frees every string and the list. */
VELO_MOTIF_EXPORT void tlist_free(char **list);
/* The number of strings and the capacity. */
VELO_MOTIF_EXPORT int tlist_count(char **list);
VELO_MOTIF_EXPORT int tlist_capacity(char **list);

#ifdef __cplusplus
}
#endif

#endif
