// querant: asking the question by kind, the output file and the exit status.
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "imsg.h"
#include "pfm.h"
#include "querant.h"
#include "tbs.h"

namespace {

const MessageTableRecord *const kTable = &_prompt_prompt_msg_table;

// (answer code, exit status) pairs; the pair with status -1 ends the table.
const struct {
  int answer;
  int status;
} exit_vals[] = {{IMSG_PROMPT_ABORT, 2},
                 {IMSG_PROMPT_ACCEPT, 0},
                 {IMSG_PROMPT_YES, 0},
                 {IMSG_PROMPT_NO, 1},
                 {0, -1}};

[[noreturn]] void outfile_failure(const char *path, int error) {
  imsg_print(IMSG_ERROR, kTable, PROMPT_MSG_OPEN_OUTFILE, path, imsg_strerror(error));
  pfm_exit(10 + error);
}

bool put(FILE *f, const char *text) {
  size_t n = std::strlen(text);
  return std::fwrite(text, 1, n, f) == n;
}

}  // namespace

extern "C" {

int prompt_dispatch(cmd_args *record, int web_gui, int *argc_pointer, char **argv,
                    char **text_out) {
  int answer = 0;
  if (web_gui) {
    if (!exec_xwbr_prompt(record, &answer, text_out)) pfm_exit(10);
    return answer;
  }
  open_gui(argc_pointer, argv, record);
  switch (record->kind) {
    case PROMPT_KIND_TEXT:
      return imsg_prompt_text(record->prompt, record->default_text, record->multi_line, text_out);
    case PROMPT_KIND_PASSWORD:
      // Both front ends hide what is typed: the Motif dialog and the terminal.
      if (set_password_flag) set_password_flag();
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
      pfm_exit(10);
  }
}

void prompt_write_outfile(const cmd_args *record, char *text) {
  const char *path = record->outfile;
  if (record->kind == PROMPT_KIND_PASSWORD) {
    size_t length = text ? std::strlen(text) : 0;
    int error = prompt_write_private(path, text ? text : "", length);
    if (text) std::memset(text, 0, length);
    if (error != 0) outfile_failure(path, error);
    return;
  }
  errno = 0;
  FILE *f = prompt_open_outfile(path);
  if (!f) outfile_failure(path, errno);
  bool ok = true;
  if (record->kind == PROMPT_KIND_LIST) {
    // Numbers outside 1..item_count (a remote client may send them) are skipped.
    for (const int *n = record->selected; ok && n && *n > 0; ++n) {
      if (*n > record->item_count) continue;
      ok = put(f, record->items[*n - 1]) && put(f, "\n");
    }
  } else if (text) {
    ok = put(f, text);
  }
  if (ok) ok = std::fflush(f) == 0;
  int error = ok ? 0 : errno;
  if (std::fclose(f) != 0 && ok) {
    ok = false;
    error = errno;
  }
  if (!ok) outfile_failure(path, error ? error : EIO);
}

void prompt_log_illegal_kind(int kind, int line) {
  tbs_log_int_error("querant", kTable, PROMPT_MSG_ILLEGAL_KIND, "/src/gui/bin/prompt/prompt", line,
                    0, kind);
}

int prompt_exit_status(int answer) {
  for (int i = 0; exit_vals[i].status != -1; ++i)
    if (exit_vals[i].answer == answer) return exit_vals[i].status;
  return 16;
}

}  // extern "C"
