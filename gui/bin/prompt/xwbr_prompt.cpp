// querant: the question asked through the remote web client. Until the
// request library is in, every kind is refused as one the client does not
// offer.
#include "imsg.h"
#include "pfm.h"
#include "querant.h"

extern "C" int exec_xwbr_prompt(cmd_args *record, int *answer_out, char **text_out) {
  (void)answer_out;
  (void)text_out;
  imsg_print(IMSG_ERROR, &_prompt_prompt_msg_table, PROMPT_MSG_REMOTE_KIND,
             _cmd_kind_names[record->kind]);
  pfm_exit(2);
}
