/* hash: string hash tables (stand-in). */
#ifndef VELO_HASH_H
#define VELO_HASH_H

#include "veloplatform_export.h"

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Every call declared here is part of the outside interface. */
#pragma GCC visibility push(default)

/* String hash tables. Values are one pointer-sized cell per key; the value
 * size argument is kept for the callers' sake. Keys are always copied. */
typedef struct hash_str_table *hash_table_t;
VELO_PLATFORM_EXPORT hash_table_t hash_str_create(int size, int value_size, int copy_keys);
/* Enters key; non-zero when it was already present. *value_slot points at the
 * key's value cell (null for a new key until the caller fills it) and
 * *key_slot at the stored key. Either out pointer may be null. */
VELO_PLATFORM_EXPORT int hash_str_enter(hash_table_t table, const char *key, const char **key_slot,
                                        void ***value_slot);
/* Non-zero when found; the out pointers as for hash_str_enter. */
VELO_PLATFORM_EXPORT int hash_str_lookup(hash_table_t table, const char *key, const char **key_slot,
                                         void ***value_slot);
/* Frees the table and zeroes the handle. */
VELO_PLATFORM_EXPORT void hash_delete_ht(hash_table_t *table);

#pragma GCC visibility pop

#ifdef __cplusplus
}
#endif

#endif
