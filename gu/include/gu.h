/* libvelogu: counted memory blocks for the GUI tools and their support
 * library, and the help display. C interface; every symbol not declared here
 * stays inside the library. */
#ifndef VELO_GU_H
#define VELO_GU_H

#include <stddef.h>
#include <stdint.h>

#include "msgtable.h"

#include "velogu_export.h"

#ifdef __cplusplus
extern "C" {
#endif

/* ---- Counted memory blocks ------------------------------------------------
 * A block is the address gu_malloc returns. Eight bytes in front of it lie in
 * its header; blocks are 16-aligned. Every operation taking a block checks
 * the header and ends the process (message 0 of _gu_gu_msg_table, abort) on
 * anything but a live block, null included. */

typedef struct gu_block_header {
  uint16_t magic; /* GU_MAGIC_LIVE while live, GU_MAGIC_DEAD once released */
  uint16_t count; /* references held; 1 after gu_malloc, at most 0xFFFF */
  uint32_t size;  /* bytes asked for; 0xDEAD0000 | low 16 bits once released */
} gu_block_header;

#define GU_MAGIC_LIVE 0xC001u
#define GU_MAGIC_DEAD 0x0BADu

/* Never returns null: out of memory (or a size beyond 32 bits) prints a
 * banner on standard error and exits with 1, or aborts while "gu_alloc" is
 * traced. The contents are not cleared. */
GU_API void *gu_malloc(size_t size);
/* Drops one reference; the last one releases the block. */
GU_API void gu_free(void *block);
/* Add one reference (at most 0xFFFF); return the block. */
GU_API void *gu_add_ref(void *block);
GU_API void *gu_get_ref(void *block);
/* Removes a reference that must not be the last; returns the block. */
GU_API void *gu_delete_ref(void *block);
GU_API uint16_t gu_get_ref_count(void *block);
/* A new block (count 1) holding the first min(old, new) bytes, then
 * gu_free(block): the old block lives on while other references remain. */
GU_API void *gu_realloc(void *block, size_t size);
/* A new block holding a copy of text; null for a null text. */
GU_API char *gu_strdup(const char *text);
GU_API void gu_abort(void);
GU_API int gu_trace_chain(void);

/* Traced blocks: up to gu_max_traced_blocks addresses, packed at the front in
 * insertion order. A traced block leaves the list when released. */
GU_API extern void *gu_traced_blocks[16];
GU_API extern int gu_num_traced_blocks;
GU_API extern int gu_max_traced_blocks;
/* The block the last release or reference operation found in the list (0 when
 * it was not there; untouched while the list is empty). */
GU_API extern void *gu_traced_block;
/* New number of entries, or -1 (null block, list full / block not found). */
GU_API int gu_add_traced_block(void *block);
GU_API int gu_delete_traced_block(void *block);

/* ---- Help display -----------------------------------------------------------
 * Help kinds: GU_HELP_TOPIC (topic page), GU_HELP_TOPIC_DEFAULT (the topic's
 * default page), GU_HELP_TUTORIAL, GU_HELP_ABOUT (topic unused). */
enum {
  GU_HELP_TOPIC = 1,
  GU_HELP_TOPIC_DEFAULT = 3,
  GU_HELP_TUTORIAL = 6,
  GU_HELP_ABOUT = 11
};

/* 1 for the four kinds above (whatever the help script does), else 0. The
 * first argument is ignored. */
GU_API int gu_help(void *arg, const char *topic, int kind);
GU_API int gu_help_unix(void *arg, const char *topic, int kind);
/* Runs <product>doc/help_hlsv.sh with the common directory, the product
 * directory and the topic path as its arguments, without a shell, and waits
 * for it. A null path does nothing. */
GU_API void hlsv_show_help(const char *topic_path);
/* Stores the root with a final '/'; an empty or null root clears it. */
GU_API void gu_set_help_root(const char *root);
/* VELOHELPOVERRIDE when set (even empty), else the root, else the product
 * directory followed by subpath. Valid until the next call. */
GU_API const char *gu_get_dir(const char *subpath);
/* gu_get_dir("doc/help/") followed by the applet name. Valid until the next
 * call. */
GU_API const char *gu_get_applet_help_dir(const char *applet);

/* ---- Message tables ----------------------------------------------------------- */
/* Errors of this library: 0 bad block, 5 last reference deleted, 6 count
 * overflow, 13 help start failed; the other rows are unused. */
GU_API extern const MessageTableRecord _gu_gu_msg_table;
/* Function traces of this library and libvelogutl: 0 entered, 1 returning. */
GU_API extern const MessageTableRecord _gu_msg_gu_msg_table;

/* ---- Version stamp ------------------------------------------------------------ */
GU_API const char *const *libvelogu_copyright_array(void);
GU_API int libvelogu_sprintf_verid(char *buffer);
GU_API int libvelogu_print_verid(void);

#ifdef __cplusplus
}
#endif

#endif
