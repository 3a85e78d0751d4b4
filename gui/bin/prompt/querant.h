// querant: the command record, the message table and the entry points the
// front ends (Motif dialogs, remote web client) share with the command line.
#pragma once

#include <signal.h>
#include <stddef.h>
#include <stdio.h>

#include "msgtable.h"
#include "prompt_exit.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Prompt kinds, in the order of _cmd_kind_names. */
enum {
  PROMPT_KIND_TEXT = 0,
  PROMPT_KIND_FILE = 1,
  PROMPT_KIND_LIST = 2,
  PROMPT_KIND_PASSWORD = 3,
  PROMPT_KIND_PROCEED = 4,
  PROMPT_KIND_YES_NO = 5
};
#define PROMPT_KIND_COUNT 6
extern const char *const _cmd_kind_names[PROMPT_KIND_COUNT];

/* Positions of _prompt_prompt_msg_table, from its rows. */
enum {
#define MSG MSGTABLE_POSITION
#include "prompt_msg.def"
#undef MSG
  PROMPT_MSG_COUNT
};
extern const MessageTableRecord _prompt_prompt_msg_table;

/* Question types of proceed and yes_no. */
enum { PROMPT_TYPE_OK = 0, PROMPT_TYPE_BOX = 2, PROMPT_TYPE_WARNING = 4, PROMPT_TYPE_ERROR = 6 };

/* One run's command record, filled by the command line and read by the
 * dispatch and the front ends. Strings are borrowed from argv except
 * default_text read from a -dfile (a stg_malloc block) and the items. */
typedef struct cmd_args {
  int kind;                 /* PROMPT_KIND_* */
  const char *prompt;       /* -prompt */
  char *default_text;       /* -default, or the -dfile contents */
  const char *dfile;        /* -dfile path */
  int prefer_gui;           /* -prefer_gui */
  int newline;              /* -newline; read by nothing */
  const char *outfile;      /* -outfile */
  int multi_line;           /* -multi_line */
  const char *pattern;      /* -pattern (file kind, preset "*") */
  const char *directory;    /* -directory (file kind, preset ".") */
  char **items;             /* list items, ended by a null entry */
  int item_count;           /* number of list items */
  int *preselect;           /* pre-selected positions; always null */
  int choices;              /* -choices: several items may be chosen */
  int *selected;            /* list answer: 1-based numbers ended by a value <= 0 */
  int type;                 /* PROMPT_TYPE_* */
  int default_choice;       /* default answer code of proceed and yes_no */
  int mask;                 /* offered answer codes of proceed and yes_no: -mask and,
                             * once checked, the default */
} cmd_args;

int common_main(int argc, char **argv, void *reserved);
/* Whole-command-line checks and the -dfile read; every refusal exits. */
int check_cmd_args(const char *kind_word, cmd_args *record);
/* 1 when IREQ_REQUEST_FILENAME is set and not empty. */
int ireq_status(void);

/* The dispatch: asks the question by kind and returns the answer code. With
 * web_gui the remote client asks; otherwise open_gui picks the front end. */
int prompt_dispatch(cmd_args *record, int web_gui, int *argc_pointer, char **argv, char **text_out);
/* Writes the answer to record->outfile; refusals exit with
 * PROMPT_EXIT_OUTFILE(errno). */
void prompt_write_outfile(const cmd_args *record, char *text);
/* Which step of placing an answer failed: the position of the message that
 * says so (PROMPT_MSG_OPEN_OUTFILE, _WRITE_, _RENAME_, _FOREIGN_ or
 * _LINKED_OUTFILE), and for the last two the component refused, as the walk
 * reached it (else the empty text). */
typedef struct prompt_answer_failure {
  int position;
  char component[4096];
} prompt_answer_failure;
/* Whether the output file can take an answer, as far as that can be known
 * before the question: 0, or the errno value writing it would fail with (a
 * missing directory, a directory, no permission, a place the rules below
 * refuse). A FIFO's reader is looked for only when the answer is written.
 * On failure *why (when not null) tells the step. */
int prompt_check_answer_place(const char *path, int private_answer, prompt_answer_failure *why);
/* Writes an answer to the output file; 0 or an errno value, with the step
 * in *why (when not null). Every link on the path is followed only where
 * the protected-symlinks rule allows (else EACCES).
 * /dev/stdout, /dev/stderr, /dev/fd/N and /proc/self/fd/N are written
 * through descriptor N itself, at its offset, never reopened (a regular
 * file as one written in place, below, from that offset). A missing file,
 * or a regular file of the caller's own with one link, gets a new file
 * beside it renamed onto it (the old file's mode and group kept); any other
 * existing object is written in place, a regular file after room for the
 * answer is reserved in it (else ENOSPC with the old answer whole, where the
 * file system can reserve) and its old bytes kept aside, put back should a
 * later step fail; a FIFO only when it has a reader (else ENXIO).
 * An answer over the file-size limit is EFBIG before anything is written.
 * In a directory anybody may write (sticky or not) another user's file or
 * FIFO, or a link anywhere on the path, is refused (EACCES) unless it is the
 * directory owner's; below another account's directory there (at any
 * depth) only the caller's and root's are used; a regular file with a
 * second link is refused in a directory anybody may write and in such a
 * ground (PROMPT_MSG_LINKED_OUTFILE). A directory a group may write is
 * used as the group shares it, except that another account's link there
 * (or anywhere below) is refused (EACCES) when it leads where that account
 * could neither write nor (the caller's own file, replaced) replace itself. A private answer (a password) goes only to a
 * pipe or FIFO, a terminal, or a new or own regular file (then of mode
 * 0600), else EPERM. Every signal that would end the process waits while a
 * file is written, but for a wait for another write of the same file,
 * which those of prompt_signals_ending end; a stream, once open, lets them
 * through (prompt_signals_release). */
int prompt_write_answer(const char *path, const char *text, size_t length, int private_answer,
                        prompt_answer_failure *why);
/* SIGINT, SIGTERM, SIGHUP and SIGQUIT over one question, each one the
 * caller does not ignore. prompt_signals_ask: from now on each ends the
 * question at once, nothing written, by the caller's disposition (the end
 * of the process by the signal; PROMPT_EXIT_ABORT after a caller's handler
 * that returns), even one the caller had blocked. prompt_signals_hold: from
 * the answer on they wait; prompt_signals_came tells whether one came since
 * (1) or not (0). prompt_signals_release: the caller's dispositions and
 * mask back, so that one held takes effect now; it does nothing a second
 * time, and an exit() runs it. prompt_signals_ending: those of them that
 * end the question (null when none are owned), for a wait for another
 * writer to let through while they are held. */
void prompt_signals_ask(void);
void prompt_signals_hold(void);
int prompt_signals_came(void);
void prompt_signals_release(void);
const sigset_t *prompt_signals_ending(void);
/* Of the Motif front end (querant_motif.so; its tests link its code whole):
 * whether an X protocol error ends a Motif question (1), or is one that a
 * resource value can cause and the toolkit gets over (0). */
int prompt_x_error_is_fatal(int request_code, int error_code);
/* Installs querant's X, X I/O and toolkit error handlers: a lost display or
 * a fatal error prints one line and exits with PROMPT_EXIT_ABORT. SIGPIPE
 * is ignored from then on, so that a write to a lost display is reported
 * like a read. The argument is the toolkit's application context
 * (XtAppContext). */
void prompt_catch_x_errors(struct _XtAppStruct *app);
/* The exit status of an answer code. */
int prompt_exit_status(int answer);
/* Logs a kind outside the table as an internal error (position 2) with the
 * line that met it; the caller decides how to fail. */
void prompt_log_illegal_kind(int kind, int line);

/* Front ends. open_gui chooses between Motif and the terminal and installs
 * the chosen prompt procedures (Motif's from the module querant_motif.so,
 * loaded only then, and only as its owner left it: front_module.h);
 * exec_xwbr_prompt asks through the remote web client and returns 0 when
 * that failed. */
int open_gui(int *argc_pointer, char **argv, cmd_args *record);
int exec_xwbr_prompt(cmd_args *record, int *answer_out, char **text_out);
struct ireq_msg_t;
/* The answer of a remote client's accepted reply to the record's question:
 * "MsgType", "Response", then "InputText" (text, a stg_malloc copy in
 * *text_out) or "Choices" (list, into record->selected). 1 when it answers
 * the question; 0 when it does not (a word other than abort and those the
 * request showed, a missing text or list, a list answer refused). */
int prompt_remote_answer(const struct ireq_msg_t *reply, cmd_args *record, int *answer_out,
                         char **text_out);
/* The chosen item numbers of a remote list reply's "Choices", read as a
 * typed list answer is (imsg_read_item_numbers): in list order, each once,
 * ended by -1, in storage area 1. The empty text chooses nothing (the -1
 * alone). Null when the text is refused. */
int *prompt_remote_choices(const char *choices, int item_count, int several);
/* The Motif text dialog's password switch, when open_gui started the Motif
 * front end; nothing otherwise. */
void open_gui_set_password(void);

/* Version stamp (generated). */
int querant_print_verid(void);
int querant_sprintf_verid(char *buffer); /* buffer of IMSG_SPRINTF_MAX bytes */
const char *const *querant_copyright_array(void);

#ifdef __cplusplus
}
#endif
