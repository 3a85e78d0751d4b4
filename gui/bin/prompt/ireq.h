/* The request library of querant: name/value messages (ireq_msg_*) and the
 * request and response files through which a remote client answers
 * (ireq_request_send and the file helpers both sides use). All memory comes
 * from a storage area the caller names; nothing is freed piece by piece. */
#ifndef VELO_IREQ_H
#define VELO_IREQ_H

#include <stddef.h>

#include "msgtable.h"

#ifdef __cplusplus
extern "C" {
#endif

/* A message: an ordered list of name/value pairs; names may repeat. */
typedef struct ireq_msg_t {
  int area;       /* storage area of the record, its arrays and copies */
  int count;      /* number of elements */
  int capacity;   /* entries in each array */
  char **names;   /* element names, in the order added */
  char **values;  /* element values, parallel to names */
} ireq_msg_t;

/* Positions of _ireq_lib_libireq_msg_table, from its rows. */
enum {
#define MSG MSGTABLE_POSITION
#include "ireq_msg.def"
#undef MSG
  IREQ_MSG_COUNT
};
/* The request library's texts, printed with kind 6. */
extern const MessageTableRecord _ireq_lib_libireq_msg_table;

ireq_msg_t *ireq_msg_create(int area, const char *protocol, const char *version, int capacity);
/* 1 when added, 0 when not (a null argument or no memory). */
int ireq_msg_add_element(ireq_msg_t *message, const char *name, const char *value);
/* 1 and the first value of that name (not a copy), or 0 and null. */
int ireq_msg_get_element(const ireq_msg_t *message, const char *name, const char **value_out);
/* Walk of the names: start *index_inout at -1; null after the last. */
const char *ireq_msg_next_key(const ireq_msg_t *message, int *index_inout);
/* Text form: "name=value\n" per element, each line feed of a value written as
 * backslash and n. 0 and the text, or 1 and null. */
int ireq_msg_to_string(const ireq_msg_t *message, int area, char **text_out);
/* Parses the text form (every backslash-n of a value reads as a line feed);
 * prints the parse error and gives null on a bad text. */
ireq_msg_t *ireq_msg_from_string(int area, const char *text);
/* Joins items with delimiter between them; 0 and the text, or 1 and null. */
int ireq_msg_array_to_delimited_list(int area, char **items, int count, char **text_out,
                                     const char *delimiter);
/* Splits text at every delimiter; 0 with the pieces, or 1 (no memory). */
int ireq_msg_delimited_list_to_array(int area, const char *text, const char *delimiter,
                                     char ***array_out, int *count_out);

/* In-process delivery of request texts instead of the request file. */
typedef void (*ireq_callback_t)(const char *text, void *data);
int ireq_requestor_set_callback(ireq_callback_t callback, void *data);

/* Sends message, waits for the reply (polling once a second, keepalives every
 * 60 s) and checks it. 0 with the reply in *reply_out, or 1 after printing
 * why. protocol and version are not read. */
int ireq_request_send(const char *protocol, const char *version, int area, ireq_msg_t *message,
                      ireq_msg_t **reply_out, int timeout);
/* What the environment sets for one request, from the caller's time-out:
 * IREQ_REQUEST_TIMEOUT above 0 replaces it, IREQ_REQUEST_TIMEOUT_DELTA above
 * 0 goes with it into "TimeOut" and adds twice itself to the wait limit, and
 * keepalives are sent unless IREQ_REQUEST_KEEPALIVE's leading number is 0. */
typedef struct ireq_wait_t {
  int timeout;              /* seconds */
  int limit;                /* seconds the requestor waits, at most INT_MAX */
  int keepalive;            /* 1: a keepalive after every silent minute */
  char timeout_value[32];   /* "TimeOut": "%d" or "%d,%d" with the delta */
} ireq_wait_t;
void ireq_wait_from_env(int timeout, ireq_wait_t *wait);
/* Takes the response file at path: reads, parses and removes it, then checks
 * it against the request's sequence id. ACCEPTED with the reply in
 * *reply_out; NONE for an empty or unreadable file (removed) and WAIT for a
 * keepalive reply, after which the wait goes on; FAILED after printing why
 * (a response that does not parse stays where it is). */
enum { IREQ_REPLY_NONE = 0, IREQ_REPLY_ACCEPTED = 1, IREQ_REPLY_WAIT = 2, IREQ_REPLY_FAILED = 3 };
int ireq_reply_take(int area, const char *path, const char *sequence, ireq_msg_t **reply_out);
/* The responder's step: writes the reply text to the response path. 0 or 1. */
int ireq_response_send(const char *text, const char *path);

/* Replaces path atomically with text (through "<path>_temp"); 0 or 1. */
int ireq_write_file(const char *path, const char *text);
/* Non-zero when something is present at path (a link counts, not followed). */
int ireq_file_exists(const char *path);
/* 0 with the text of a regular file of the user's own (null when absent or
 * unreadable), or 1 when area is 0. */
int ireq_read_file(const char *path, int area, char **text_out);
/* 0 when path is gone afterwards, 1 when it is still present. */
int ireq_delete_file(const char *path);
/* A fresh response-file name (no file of that name exists) in buffer; 0 or 1. */
int ireq_temp_filename(char *buffer, size_t size);

/* The wait's one-second sleeps go through this procedure (null restores the
 * real sleep). A test installs its own to run long waits at once; the elapsed
 * time of a wait is the number of seconds slept. */
typedef void (*ireq_sleep_proc_t)(void *context, unsigned seconds);
void ireq_set_sleep_proc(ireq_sleep_proc_t proc, void *context);

#ifdef __cplusplus
}
#endif

#endif
