/* libvelogutl: per-user preferences, macros and menu definitions for the GUI
 * tools. C interface; every symbol not declared here stays inside the
 * library. Its storage comes from libvelogu (gu.h), which the host program
 * loads as well. */
#ifndef VELO_GUTL_H
#define VELO_GUTL_H

#include <stddef.h>
#include <stdint.h>

#include "gu.h"
#include "msgtable.h"

#define GUTL_API __attribute__((visibility("default")))

#ifdef __cplusplus
extern "C" {
#endif

/* ======== Preferences ========================================================
 * Integer preferences by class and item, kept in ~/.xtarsel as lines
 * "class.item: value" (value On, Off or a decimal number). The file is read
 * on the first query and rewritten whole, through a temporary file, by
 * gutl_pref_write. Records are gu blocks that live until the process ends. */

typedef struct pref_item {
  struct pref_item *next; /* next item of the class */
  char *name;             /* gu_strdup copy */
  int32_t value;          /* what queries return */
  int32_t pending;        /* what changes set and the writer stores */
} pref_item;

typedef struct pref_class {
  struct pref_class *next; /* next class */
  char *name;              /* gu_strdup copy */
  pref_item *items;        /* first item */
} pref_class;

/* The value, or -1 when the file could not be read or the class or item is
 * unknown. */
GUTL_API int gutl_pref_get(const char *class_name, const char *item_name);
/* Sets the pending value of an item (a new item takes it as its value at
 * once); always 1. */
GUTL_API int gutl_pref_set(const char *class_name, const char *item_name, int value);
/* 0 when written or nothing to write (or no home directory); 1 when the file
 * could not be written, after showing message 29; the old file is kept. */
GUTL_API int gutl_pref_write(void);

GUTL_API pref_class *pref_read_values(void);
GUTL_API int pref_write_values(pref_class *list);
GUTL_API pref_class *pref_new_class(pref_class **list, const char *name);
GUTL_API pref_item *pref_new_item(pref_class *class_rec, const char *name, int value);
GUTL_API pref_class *pref_locate_class(pref_class *list, const char *name);
GUTL_API pref_item *pref_locate_item(pref_class *class_rec, const char *name);
/* Writes "Off", "On" or the number into buffer (at least 12 bytes); 1. */
GUTL_API int pref_convert_to_str(int value, char *buffer);
/* Non-zero, with *value set, when text is a valid value; 0 for null. */
GUTL_API int translate_preference_value(const char *text, int *value);

/* ======== Macros ============================================================= */

/* ======== Menus ============================================================== */

/* ======== Message table and version stamp ==================================== */
GUTL_API extern const MessageTableRecord _gutl_gutl_msg_table;

GUTL_API const char *const *libvelogutl_copyright_array(void);
GUTL_API int libvelogutl_sprintf_verid(char *buffer);
GUTL_API int libvelogutl_print_verid(void);

#ifdef __cplusplus
}
#endif

#endif
