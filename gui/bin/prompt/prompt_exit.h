/* querant's exit statuses, the only place they are spelled as numbers:
 * scripts read them, so none ever changes. */
#pragma once

enum {
  PROMPT_EXIT_OK = 0,             /* accepted or yes; the version printed */
  PROMPT_EXIT_NO = 1,             /* no */
  PROMPT_EXIT_ABORT = 2,          /* aborted, or the question abandoned (X error, web refusal) */
  PROMPT_EXIT_FAILURE = 10,       /* a refused command line, a -dfile failure, an internal error */
  PROMPT_EXIT_NO_DISPLAY = 13,    /* a forced GUI without a usable display */
  PROMPT_EXIT_UNKNOWN_ANSWER = 16 /* an answer code outside the exit table */
};

/* An output file that cannot be written: PROMPT_EXIT_FAILURE plus errno. */
#define PROMPT_EXIT_OUTFILE(error) (PROMPT_EXIT_FAILURE + (error))
