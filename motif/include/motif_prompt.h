/* Motif front end of the message layer's prompts: a prompt-procedure table
 * to hand to imsg_use_prompt_procs with the application's top-level shell. */
#ifndef VELO_MOTIF_PROMPT_H
#define VELO_MOTIF_PROMPT_H

#include "velomotif_export.h"

#include "imsg.h"
#include "msgtable.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Text, file, list, proceed and yes_no dialogs, then a null entry. */
extern VELO_MOTIF_EXPORT const imsg_prompt_procs_t *imsg_xm_prompt_procs;

/* Every later text prompt of the process hides what is typed. */
VELO_MOTIF_EXPORT void set_password_flag(void);

/* Titles and button labels of the dialogs (catalogue "motif_lib", set 2). */
extern VELO_MOTIF_EXPORT const MessageTableRecord _motif_motif_msg_table;
enum {
  MOTIF_MSG_PROMPT_TITLE = 0, /* "Tarsel Prompt" */
  MOTIF_MSG_YES = 1,
  MOTIF_MSG_NO = 2,
  MOTIF_MSG_ABORT = 3,
  MOTIF_MSG_PROCEED = 4,
  MOTIF_MSG_OK = 5
};

#ifdef __cplusplus
}
#endif

#endif
