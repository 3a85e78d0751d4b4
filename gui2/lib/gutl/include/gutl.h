/* libvelogutl: per-user preferences, macros and menu definitions for the GUI
 * tools. C interface; every symbol not declared here stays inside the
 * library. Its storage comes from libvelogu (gu.h), which the host program
 * loads as well. */
#ifndef VELO_GUTL_H
#define VELO_GUTL_H

#include <stddef.h>
#include <stdint.h>
#include <wchar.h>

#include "gu.h"
#include "msgtable.h"

#include "velogutl_export.h"

#ifdef __cplusplus
extern "C" {
#endif

/* ======== Preferences ========================================================
 * Integer preferences by class and item, kept in ~/.xtarsel as lines
 * "class.item: value" (value On, Off or a decimal number). The file is read
 * on the first query. A save lays its changes over what the file holds at
 * that moment, under the file's lock, and keeps every other line (other
 * tools' saves, comments, lines that do not parse) byte for byte in its
 * place; it replaces the file by a rename, or writes it in place where a
 * rename would break it (a read-only folder, a second hard link, another
 * owner's file). Records are gu blocks that live until the process ends.
 * Every call here refuses a null name, text, list or record with its failure
 * value and changes nothing. */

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
 * unknown or null. A read that fails for any reason but a missing file (or
 * home directory) is reported and made again by the next query. */
GUTL_API int gutl_pref_get(const char *class_name, const char *item_name);
/* Sets the pending value of an item (a new item takes it as its value at
 * once); 1, or 0 when a name is null or the file cannot hold it (a class
 * name with '.', a newline or a leading blank, an item name with ':' or a
 * newline). A change made before the first query stands: that query lays
 * it over what the file holds. */
GUTL_API int gutl_pref_set(const char *class_name, const char *item_name, int value);
/* Saves the items set since the last save: 0 when written or nothing to
 * write (or no home directory), and the next query then finds what the
 * file holds; 1 after showing message 29 when the file could not be read
 * whole or written (the file is kept as it was, the changes for the next
 * save), or when a value had no room on its line, or a new line would be
 * longer than the 1,022 characters the reader takes at once (that change
 * is dropped, the others written). */
GUTL_API int gutl_pref_write(void);

/* The file's classes as a new list: null when there is none, or when it
 * could not be read (reported). */
GUTL_API pref_class *pref_read_values(void);
/* Lays the list's pending values over the file, as gutl_pref_write lays its
 * changes (the n-th item of a name over the file's n-th line of it): 0, or
 * 1 after message 29; a file there that cannot be read whole, or a list
 * with a name the file cannot hold (as for gutl_pref_set), is never
 * written (1); an item without room is left out, as gutl_pref_write
 * leaves it (1). */
GUTL_API int pref_write_values(pref_class *list);
/* The new record appended, or null; pref_locate_* null when absent. */
GUTL_API pref_class *pref_new_class(pref_class **list, const char *name);
GUTL_API pref_item *pref_new_item(pref_class *class_rec, const char *name, int value);
GUTL_API pref_class *pref_locate_class(pref_class *list, const char *name);
GUTL_API pref_item *pref_locate_item(pref_class *class_rec, const char *name);
/* Writes "Off", "On" or the number into buffer (at least 12 bytes); 1, or 0
 * for a null buffer. */
GUTL_API int pref_convert_to_str(int value, char *buffer);
/* Non-zero, with *value set, when text is a valid value; else 0. */
GUTL_API int translate_preference_value(const char *text, int *value);

/* ======== Macros =============================================================
 * Macros are names beginning with '%' that stand in command texts as
 * %NAME(arguments) (optionally %NAME[...](arguments)); gutl_macro_str_expand
 * replaces each call by what the macro's routine returns. Routines that feed
 * shell commands must return shell-quoted words: the library substitutes
 * text and quotes nothing. A routine may unwind with pfm_raise; it must then
 * be C++ (or C built with -fexceptions). */

/* Kinds of macro. */
enum {
  GUTL_MACRO_INTERNAL = 0,       /* routine */
  GUTL_MACRO_REDIRECT = 1,       /* I/O redirection routine */
  GUTL_MACRO_EXTERNAL = 2,       /* external command (never run) */
  GUTL_MACRO_LOCAL_EXTERNAL = 3  /* local external command (never run) */
};

/* A routine gets the registered name, the caller's context, the bracket flag
 * (1 when the call had a [...] part), the registration text and the expanded
 * argument text; it stores a gu string in *result and returns 0, or returns
 * a failure code (which ends the whole expansion with that code). */
typedef int (*gutl_macro_routine)(const char *name, void *context, int bracket,
                                  const char *registration_text, const char *arguments,
                                  char **result);
/* The same with the two extra arguments given to gutl_macro_str_expand. */
typedef int (*gutl_macro_redirect_routine)(const char *name, void *context, int bracket,
                                           const char *registration_text,
                                           const char *arguments, char **result, void *extra1,
                                           void *extra2);

typedef struct gutl_macro_desc {
  struct gutl_macro_desc *next;     /* next registered macro */
  char *name;                       /* gu_strdup copy, '%' included */
  int kind;                         /* GUTL_MACRO_* */
  int rescan;                       /* non-zero: the result is expanded again */
  union {
    gutl_macro_routine routine;             /* kind 0 */
    gutl_macro_redirect_routine redirect;   /* kind 1 */
    char *command;                          /* other kinds: gu_strdup copy */
  } u;
  const char *registration_text;    /* the caller's pointer, not copied */
} gutl_macro_desc;

typedef struct gutl_macro_parse_handle {
  char *text;      /* private gu_strdup copy of the argument text */
  char *position;  /* scanning position in it */
  char separator;  /* one byte */
} gutl_macro_parse_handle;

/* Registers name (replacing an existing one only when replace is non-zero).
 * A null name registers nothing; refused with a warning when the kind's
 * routine or command is null. The registration text may be null. */
GUTL_API void gutl_macro_reg_macro_int(const char *name, int kind, gutl_macro_routine routine,
                                       const char *command,
                                       gutl_macro_redirect_routine redirect_routine,
                                       const char *registration_text, int replace, int rescan);
/* Kind 0 only; the fourth argument is ignored. */
GUTL_API void gutl_macro_reg_macro(const char *name, int kind, gutl_macro_routine routine,
                                   void *reserved, const char *registration_text, int replace);
GUTL_API void gutl_macro_reg_macro_rescan(const char *name, int kind, gutl_macro_routine routine,
                                          void *reserved, const char *registration_text,
                                          int replace);
GUTL_API void gutl_macro_reg_macro_redirect(const char *name,
                                            gutl_macro_redirect_routine redirect_routine,
                                            const char *registration_text, int replace);
/* The list of registered macros, in registration order. */
GUTL_API extern gutl_macro_desc *all_macro_descs;

/* Argument scanning: each result is a new gu string the caller frees. A null
 * text gives no handle; a null handle gives no argument. */
GUTL_API gutl_macro_parse_handle *gutl_macro_parse_arg(const char *text, char separator);
GUTL_API char *gutl_macro_next_arg(gutl_macro_parse_handle *handle);
GUTL_API char *gutl_macro_last_arg_verbatim(gutl_macro_parse_handle *handle);
GUTL_API void gutl_macro_parse_free_handle(gutl_macro_parse_handle *handle);

/* Expands text; 0 with a new gu string in *result, or the failing code (1, or
 * a routine's own) with *result untouched. A null text or result gives 1. */
GUTL_API int gutl_macro_str_expand(const char *text, void *context, char **result, void *extra1,
                                   void *extra2);

/* ======== Menus ==============================================================
 * Menu-definition files ("*.grp") along GRP_PATH are read once per process
 * into root menus (one per file, named after the file), further menus,
 * items, functions and scopes. What a load cannot read (a lookup for the
 * search path, a folder's listing, a file) is reported, and the first call
 * that finds it readable loads everything again into new records; a search
 * path built from a failed lookup is not put into the environment. The
 * records are gu blocks that live until the process ends, those of an
 * earlier load included. Tools should call setlocale(LC_ALL, "") first: the
 * files are decoded in the process locale. */

typedef struct gutl_name_cell {
  struct gutl_name_cell *next;
  char *text;
} gutl_name_cell;

typedef struct gutl_scope_def {
  struct gutl_scope_def *next;  /* next scope of the file */
  gutl_name_cell *classes;      /* null for '*' */
  gutl_name_cell *locations;
} gutl_scope_def;

typedef struct gutl_menu_func {
  struct gutl_menu_func *next;
  char *name;       /* "f.exec", "f.alias", ... */
  char *argument;   /* or null */
  void *reserved;   /* always null */
} gutl_menu_func;

struct gutl_menu_def;

typedef struct gutl_menu_item {
  struct gutl_menu_item *next;
  struct gutl_menu_def *root_menu;  /* owning root menu */
  char *label;
  char *bitmap1;                    /* bitmaps, null when absent */
  char *bitmap2;
  char *bitmap3;
  char mnemonic;                    /* 0 when none */
  char *selection_type;             /* "%FILE[1-2]" and the like, or null */
  int32_t lowest;                   /* selection counts; highest -1: no limit */
  int32_t highest;
  int32_t background;               /* 1 when '&' was given */
  gutl_menu_func *functions;
} gutl_menu_item;

typedef struct gutl_menu_def {
  struct gutl_menu_def *next;       /* next menu of the same file */
  struct gutl_menu_def *next_root;  /* next root menu */
  char *name;
  char *label;                      /* root menus only */
  uint32_t hash;                    /* h = h * 2 + byte over the name */
  int32_t root;                     /* 1 for a root menu */
  char mnemonic;                    /* root menus only */
  int32_t file_number;              /* root menus only: from 1 */
  gutl_menu_item *items;
  gutl_scope_def *scopes;           /* root menus only */
} gutl_menu_def;

typedef struct gutl_class_node {
  struct gutl_class_node *next;
  void *reserved;                   /* always null */
  char *class_name;
  gutl_menu_def *root_menu;
} gutl_class_node;

/* One per class named in any scope. first_root may be null (the scope's file
 * had no root menu of its own). */
typedef struct gutl_class_cell {
  gutl_class_node *further;         /* further root menus, in file order */
  struct gutl_class_cell *next;
  char *class_name;
  gutl_menu_def *first_root;
} gutl_class_cell;

/* Root menus sorted by name, each with its chain of further menus. */
GUTL_API gutl_menu_def *gutl_mnu_get_menu_defs(void);
/* The cell of class_name, else of fallback, else null. */
GUTL_API gutl_class_cell *gutl_mnu_get_class_menus(const char *class_name, const char *fallback);
GUTL_API void gutl_mnu_print_menu_defs(void);
/* The registry owns the menu handed to it: a duplicate, or a menu without a
 * name, is freed. Scope classes without a name are passed over. */
GUTL_API void gutl_mnu_register_menu(gutl_menu_def *menu);
GUTL_API void gutl_mnu_register_scope(gutl_scope_def *scope);
/* TARSEL_DBG_GRP set to a non-zero number (read once). */
GUTL_API int gutl_debug_grp(void);

/* Parser actions. They own the texts and lists handed to them: one that
 * lacks its name or label (text, label, name) builds nothing (null result)
 * and frees what it was given. */
GUTL_API gutl_name_cell *gutl_act_add_to_list(gutl_name_cell *list, char *text);
GUTL_API void gutl_act_reg_scope(gutl_name_cell *classes, gutl_name_cell *locations);
GUTL_API void gutl_act_reg_menu(char *text, gutl_menu_item *items, int root, char *mnemonic);
GUTL_API gutl_menu_item *gutl_act_append_item(gutl_menu_item *list, gutl_menu_item *item);
/* The item, or (gutl_menu_item *)1 for a bad selection range (everything
 * handed over is then freed). */
GUTL_API gutl_menu_item *gutl_act_create_item(char *label, char *bitmap, char *mnemonic,
                                              char *selection_type, gutl_menu_func *functions,
                                              int background);
GUTL_API gutl_menu_func *gutl_create_func(char *name, char *argument);
GUTL_API gutl_menu_func *gutl_add_func(gutl_menu_func *list, gutl_menu_func *function);
/* 0, or -1 after reporting a bad range (silently for a null item or text). */
GUTL_API int parse_pre_selection(gutl_menu_item *item, const char *text);
/* Non-zero when the range in text is bad (or an argument is null); else
 * *lowest and *highest hold it. */
GUTL_API int gutl_get_type_range(const char *text, int32_t *lowest, int32_t *highest);

/* Scanner and parser of one file (driven by the loader). */
typedef struct mnu_yy_buffer_state *MNU_YY_BUFFER_STATE;
GUTL_API extern char *g_mnulex_buffer;        /* the file text, NUL-terminated */
GUTL_API extern size_t g_mnulex_buffer_pos;   /* byte position reached */
GUTL_API extern const char *mnu_yyin_name;    /* path, for messages */
GUTL_API extern int mnu_yylineno;
GUTL_API extern void *mnu_yyin;               /* FILE *, unused: the text is in memory */
GUTL_API extern void *mnu_yyout;
GUTL_API extern char *mnu_yytext;
GUTL_API extern int mnu_lex_debug;
GUTL_API extern int mnu_yy_skip_tokens;
GUTL_API extern int mnu_yy_ifdef_depth;
GUTL_API extern int ifdef_stack[16];
GUTL_API extern wchar_t *str_buf;
GUTL_API extern size_t str_buf_curr;
GUTL_API extern size_t str_buf_size;

GUTL_API int mnu_yylex(void);
GUTL_API int mnu_yyparse(void);
GUTL_API int mnu_yyerror(const char *text);  /* a null text prints nothing */
GUTL_API int mnu_yywrap(void);
GUTL_API void gutl_input(wchar_t *buffer, int *count, int max);
GUTL_API void gutl_lexer_init(void);
GUTL_API void gutl_lexer_cleanup(void);
GUTL_API int condition_true(const char *directive_text);
GUTL_API void mnu_yyrestart(void *file);
GUTL_API MNU_YY_BUFFER_STATE mnu_yy_create_buffer(void *file, int size);
GUTL_API void mnu_yy_delete_buffer(MNU_YY_BUFFER_STATE buffer);
GUTL_API void mnu_yy_flush_buffer(MNU_YY_BUFFER_STATE buffer);
GUTL_API void mnu_yy_switch_to_buffer(MNU_YY_BUFFER_STATE buffer);
/* Null for a null text (or a buffer not ending in two NULs). */
GUTL_API MNU_YY_BUFFER_STATE mnu_yy_scan_buffer(char *base, size_t size);
GUTL_API MNU_YY_BUFFER_STATE mnu_yy_scan_bytes(const char *bytes, int length);
GUTL_API MNU_YY_BUFFER_STATE mnu_yy_scan_string(const char *text);

/* ======== Message table and version stamp ==================================== */
GUTL_API extern const MessageTableRecord _gutl_gutl_msg_table;

GUTL_API const char *const *libvelogutl_copyright_array(void);
GUTL_API int libvelogutl_sprintf_verid(char *buffer);
GUTL_API int libvelogutl_print_verid(void);

#ifdef __cplusplus
}
#endif

/* The parser's variables. The generated parser declares them without a
 * linkage block; global variables carry the same symbol either way. */
GUTL_API extern int mnu_yydebug;
GUTL_API extern int mnu_yychar;
GUTL_API extern int mnu_yynerrs;
/* Token value: the token's text as a gu string for value-bearing tokens. */
GUTL_API extern union MNU_YYSTYPE mnu_yylval;

#endif
