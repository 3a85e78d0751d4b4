/* imsg: the outside message layer (stand-in). Prints message-table rows and
 * format texts, gates traces, captures output through redirect procedures,
 * and asks the prompt questions on the terminal or through installed
 * prompt procedures. */
#ifndef VELO_IMSG_H
#define VELO_IMSG_H

#include "veloplatform_export.h"

#include <stddef.h>

#include "msgtable.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Every call declared here is part of the outside interface. */
#pragma GCC visibility push(default)

/* Message kinds (slots of the redirect table). */
enum {
  IMSG_INFO = 0,          /* information */
  IMSG_INFO_LOG = 1,      /* information-like output of the libraries */
  IMSG_STATUS = 2,        /* progress and status lines */
  IMSG_NOTE = 3,          /* notes */
  IMSG_WARNING = 4,       /* warning */
  IMSG_WARNING_LOG = 5,   /* warning-like output of the libraries */
  IMSG_ERROR = 6,         /* error */
  IMSG_USAGE = 7,         /* usage */
  IMSG_TRACE = 8,         /* trace */
  IMSG_DEBUG = 9,         /* debug */
  IMSG_FATAL = 10         /* fatal */
};
#define IMSG_KIND_COUNT 11

/* imsg_sprintf never writes more than this, terminator included. */
#define IMSG_SPRINTF_MAX 1024

/* Prompt answers. */
#define IMSG_PROMPT_ABORT 1
#define IMSG_PROMPT_ACCEPT 2
#define IMSG_PROMPT_YES 4
#define IMSG_PROMPT_NO 8
/* The question type of imsg_prompt_proceed and imsg_prompt_yes_no is the
 * message kind it is shown as (IMSG_INFO, IMSG_WARNING, IMSG_ERROR), or a
 * plain box. */
#define IMSG_PROMPT_BOX 2

/* Printing: with position >= 0 `table` is a MessageTableRecord and the row is
 * the format; with position -1 `table` is the format text itself. */
VELO_PLATFORM_EXPORT int imsg_print(int kind, const void *table, int position, ...);
VELO_PLATFORM_EXPORT int imsg_print_shared(int kind, const char *subsystem, const char *format,
                                           int position, ...);
VELO_PLATFORM_EXPORT int imsg_sprintf(char *buffer, const void *table, int position, ...);

VELO_PLATFORM_EXPORT void imsg_set_app_name(const char *name);
VELO_PLATFORM_EXPORT const char *imsg_get_app_name(void);
VELO_PLATFORM_EXPORT const char *imsg_strerror(int number);

/* Trace gates: IMSG_VERBOSITY (default 1) and IMSG_TRACE ("sub:N,sub:N" or "all:N"). */
VELO_PLATFORM_EXPORT int imsg_get_desired_verbosity(void);
VELO_PLATFORM_EXPORT int imsg_should_trace(const char *subsystem, int level);

/* Output window: later messages go to proc(ctx, text); an all-zero record
 * restores the terminal. The record's two words are copied. */
typedef struct imsg_window_t {
  int (*proc)(void *ctx, const char *text);
  void *ctx;
} imsg_window_t;
VELO_PLATFORM_EXPORT void imsg_use_window(const imsg_window_t *record);

/* Redirect procedures: one per kind, one shared context. */
typedef void (*imsg_redirect_proc_t)(void *context, char *text);
VELO_PLATFORM_EXPORT void imsg_get_redirect_procs(int count, imsg_redirect_proc_t *procs_out,
                                                  void **context_out);
VELO_PLATFORM_EXPORT void imsg_set_redirect_procs(const imsg_redirect_proc_t *procs, int count,
                                                  void *context);
VELO_PLATFORM_EXPORT void imsg_get_redirect_procs(int count, imsg_redirect_proc_t *procs_out, void **context_out);
VELO_PLATFORM_EXPORT void imsg_set_redirect_procs(const imsg_redirect_proc_t *procs, int count, void *context);
/* Output redirection: the stand-in knows only the all-null form, which drops
 * every capture (redirect procedures and output window) so that the next
 * message reaches the terminal. Non-null arguments are ignored. */
VELO_PLATFORM_EXPORT void imsg_redirect_output(void *output, void *context, void *error_output, void *reserved);

/* Writes src without the layer's style characters into dst (strlen(src)+1 bytes). */
VELO_PLATFORM_EXPORT void imsg_strip_style_chars(char *dst, const char *src);

/* Installable prompt procedures: five slots, then a null entry. Each slot gets
 * the prompt call's arguments with the parent appended. */
typedef int (*imsg_prompt_text_proc_t)(const char *prompt, const char *def, int multi_line,
                                       char **text_out, void *parent);
typedef int (*imsg_prompt_file_proc_t)(const char *prompt, const char *def, const char *directory,
                                       const char *pattern, char **text_out, void *parent);
typedef int (*imsg_prompt_list_proc_t)(const char *prompt, char **items, int *preselect,
                                       int choices, int **selected_out, void *parent);
typedef int (*imsg_prompt_proceed_proc_t)(int type, const char *prompt, int mask, int def,
                                          void *parent);
typedef int (*imsg_prompt_yes_no_proc_t)(int type, const char *prompt, int mask, int def,
                                         void *parent);
typedef struct imsg_prompt_procs_t {
  imsg_prompt_text_proc_t text;
  imsg_prompt_file_proc_t file;
  imsg_prompt_list_proc_t list;
  imsg_prompt_proceed_proc_t proceed;
  imsg_prompt_yes_no_proc_t yes_no;
  void *end; /* always null */
} imsg_prompt_procs_t;
VELO_PLATFORM_EXPORT void imsg_use_prompt_procs(const imsg_prompt_procs_t *table, void *parent);

VELO_PLATFORM_EXPORT int imsg_prompt_text(const char *prompt, const char *def, int multi_line,
                                          char **text_out);
VELO_PLATFORM_EXPORT int imsg_prompt_file(const char *prompt, const char *def,
                                          const char *directory, const char *pattern,
                                          char **text_out);
VELO_PLATFORM_EXPORT int imsg_prompt_list(const char *prompt, char **items, int *preselect,
                                          int choices, int **selected_out);
VELO_PLATFORM_EXPORT int imsg_prompt_proceed(int type, const char *prompt, int mask, int def);
VELO_PLATFORM_EXPORT int imsg_prompt_yes_no(int type, const char *prompt, int mask, int def);
/* Later terminal text prompts read without echo. */
VELO_PLATFORM_EXPORT void imsg_set_prompt_password(int flag);
/* A list answer read as the terminal list question reads a typed line, for
 * callers that get one elsewhere (a remote client): item numbers from 1 to
 * count, digits only, separated by a comma or by blanks; blanks around the
 * numbers and one separator after the last are taken. The chosen numbers go
 * to `numbers` (room for count + 1 ints) in list order, each once, followed
 * by -1. Returns how many were chosen (0 for the empty text), or -1 when the
 * text is refused: a number with anything else in it, one outside 1..count,
 * a missing number (1,,2, a lone comma, blanks alone), or more than one
 * number without `several`. */
VELO_PLATFORM_EXPORT int imsg_read_item_numbers(const char *text, int count, int several,
                                                int *numbers);

/* Clock: a procedure the layer calls while it works (busy cursors). */
typedef void (*imsg_clock_proc_t)(void *context);
VELO_PLATFORM_EXPORT void imsg_set_clock_callback(imsg_clock_proc_t proc, void *context);
VELO_PLATFORM_EXPORT void imsg_clock(void);

#pragma GCC visibility pop

#ifdef __cplusplus
}
#endif

#endif
