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

/* Every later text dialog of the process hides what is typed, takes one
 * line and shows no default. */
VELO_MOTIF_EXPORT void set_password_flag(void);

/* Titles and button labels of the dialogs (catalogue "motif_lib", set 2). */
extern VELO_MOTIF_EXPORT const MessageTableRecord _motif_motif_msg_table;
/* Its positions, from its rows. */
enum {
#define MSG MSGTABLE_POSITION
#include "motif_msg.def"
#undef MSG
  MOTIF_MSG_COUNT
};

#ifdef __cplusplus
}
#endif

#endif
