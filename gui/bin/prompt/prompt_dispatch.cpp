// querant: asking the question by kind, the output file and the exit status.
#include <algorithm>
#include <cstring>
#include <string>

#include "imsg.h"
#include "pfm.h"
#include "querant.h"
#include "tbs.h"

namespace {

const MessageTableRecord *const kTable = &_prompt_prompt_msg_table;

// (answer code, exit status) pairs; the pair with status kEndOfTable ends the table.
constexpr int kEndOfTable = -1;
const struct {
  int answer;
  int status;
} exit_vals[] = {{IMSG_PROMPT_ABORT, PROMPT_EXIT_ABORT},
                 {IMSG_PROMPT_ACCEPT, PROMPT_EXIT_OK},
                 {IMSG_PROMPT_YES, PROMPT_EXIT_OK},
                 {IMSG_PROMPT_NO, PROMPT_EXIT_NO},
                 {0, kEndOfTable}};

// One line saying which step failed: opening, writing or putting the new
// file in place, or an entry refused (another account's, a second link),
// by its path.
[[noreturn]] void outfile_failure(const char *path, int error, const prompt_answer_failure &why) {
  if (why.position == PROMPT_MSG_FOREIGN_OUTFILE || why.position == PROMPT_MSG_LINKED_OUTFILE)
    imsg_print(IMSG_ERROR, kTable, why.position, path, why.component);
  else
    imsg_print(IMSG_ERROR, kTable, why.position, path, imsg_strerror(error));
  pfm_exit(PROMPT_EXIT_OUTFILE(error));
}

// A place that cannot take the answer is refused before the question, with
// what writing there would have said, so that no answer is typed in vain.
void check_outfile(const cmd_args *record) {
  if (!record->outfile) return;
  prompt_answer_failure why;
  int error =
      prompt_check_answer_place(record->outfile, record->kind == PROMPT_KIND_PASSWORD, &why);
  if (error != 0) outfile_failure(record->outfile, error, why);
}

}  // namespace

extern "C" {

int prompt_dispatch(cmd_args *record, int web_gui, int *argc_pointer, char **argv,
                    char **text_out) {
  int answer = 0;
  if (web_gui) {
    // The remote client refuses file and password questions itself, first.
    if (record->kind != PROMPT_KIND_FILE && record->kind != PROMPT_KIND_PASSWORD)
      check_outfile(record);
    if (!exec_xwbr_prompt(record, &answer, text_out)) pfm_exit(PROMPT_EXIT_FAILURE);
    return answer;
  }
  check_outfile(record);
  open_gui(argc_pointer, argv, record);
  switch (record->kind) {
    case PROMPT_KIND_TEXT:
      return imsg_prompt_text(record->prompt, record->default_text, record->multi_line, text_out);
    case PROMPT_KIND_PASSWORD:
      // Both front ends hide what is typed: the Motif dialog and the terminal.
      open_gui_set_password();
      imsg_set_prompt_password(1);
      return imsg_prompt_text(record->prompt, record->default_text, record->multi_line, text_out);
    case PROMPT_KIND_FILE:
      return imsg_prompt_file(record->prompt, record->default_text, record->directory,
                              record->pattern, text_out);
    case PROMPT_KIND_LIST:
      return imsg_prompt_list(record->prompt, record->items, record->preselect, record->choices,
                              &record->selected);
    case PROMPT_KIND_PROCEED:
      return imsg_prompt_proceed(record->type, record->prompt, record->mask,
                                 record->default_choice);
    case PROMPT_KIND_YES_NO:
      return imsg_prompt_yes_no(record->type, record->prompt, record->mask,
                                record->default_choice);
    default:
      prompt_log_illegal_kind(record->kind, __LINE__);
      pfm_exit(PROMPT_EXIT_FAILURE);
  }
}

void prompt_write_outfile(const cmd_args *record, char *text) {
  std::string answer;
  if (record->kind == PROMPT_KIND_LIST) {
    // Numbers outside 1..item_count never get here: the front ends keep to the list.
    for (const int *n = record->selected; n && *n > 0; ++n)
      if (*n <= record->item_count) answer.append(record->items[*n - 1]).push_back('\n');
  } else if (text) {
    answer = text;
  }
  bool password = record->kind == PROMPT_KIND_PASSWORD;
  prompt_answer_failure why;
  int error = prompt_write_answer(record->outfile, answer.data(), answer.size(), password, &why);
  if (password) {
    std::fill(answer.begin(), answer.end(), '\0');
    if (text) std::memset(text, 0, std::strlen(text));
  }
  if (error != 0) outfile_failure(record->outfile, error, why);
}

void prompt_log_illegal_kind(int kind, int line) {
  tbs_log_int_error("querant", kTable, PROMPT_MSG_ILLEGAL_KIND, "/src/gui/bin/prompt/prompt", line,
                    0, kind);
}

int prompt_exit_status(int answer) {
  for (int i = 0; exit_vals[i].status != kEndOfTable; ++i)
    if (exit_vals[i].answer == answer) return exit_vals[i].status;
  return PROMPT_EXIT_UNKNOWN_ANSWER;
}

}  // extern "C"
