// querant: the question asked through the remote web client. The command
// record becomes a request message, the request library carries it to the
// client and back, and the reply becomes the answer code and text or items.
#include <cstring>
#include <string>

#include "imsg.h"
#include "ireq.h"
#include "pfm.h"
#include "querant.h"
#include "stg.h"

namespace {

// How long the client has to answer unless IREQ_REQUEST_TIMEOUT says otherwise.
constexpr int k_timeout_seconds = 300;

// Answer codes as the client names them, in the order the mask lists them.
struct AnswerWord {
  int code;
  const char *word;
};
const AnswerWord k_answer_words[] = {
    {IMSG_PROMPT_ABORT, "abort"},
    {IMSG_PROMPT_NO, "no"},
    {IMSG_PROMPT_YES, "yes"},
    {IMSG_PROMPT_ACCEPT, "proceed"},
};

const char *answer_word(int code) {
  for (const AnswerWord &a : k_answer_words)
    if (a.code == code) return a.word;
  return "";
}

const char *type_word(int type) {
  switch (type) {
    case PROMPT_TYPE_OK: return "ok";
    case PROMPT_TYPE_BOX: return "box";
    case PROMPT_TYPE_WARNING: return "warning";
    case PROMPT_TYPE_ERROR: return "error";
    default: return "";
  }
}

// The answers the request offers the client as buttons: for proceed and
// yes_no the mask, which holds the default; a text or list question is
// accepted.
int shown_answers(const cmd_args *record) {
  if (record->kind != PROMPT_KIND_PROCEED && record->kind != PROMPT_KIND_YES_NO)
    return IMSG_PROMPT_ACCEPT;
  return record->mask;
}

// The request's "mask": the shown answers' words, in the table's order.
std::string mask_words(int shown) {
  std::string words;
  for (const AnswerWord &a : k_answer_words) {
    if (!(shown & a.code)) continue;
    if (!words.empty()) words += "|";
    words += a.word;
  }
  return words;
}

const char *flag_word(int flag) { return flag ? "TRUE" : "FALSE"; }

void trace(const char *format) {
  if (imsg_get_desired_verbosity() > 2 && imsg_should_trace("XWBR", 3))
    imsg_print(IMSG_TRACE, format, -1, "querant", "exec_xwbr_prompt");
}

// The request for the record's kind; null when it cannot be made.
ireq_msg_t *make_request(int area, const cmd_args *record) {
  ireq_msg_t *message = ireq_msg_create(area, "Querant", "1.0", 10);
  if (!message) return nullptr;
  bool ok = ireq_msg_add_element(message, "kind", _cmd_kind_names[record->kind]);
  // An element without a value (no default text) is left out.
  auto add = [&](const char *name, const char *value) {
    if (ok && value) ok = ireq_msg_add_element(message, name, value);
  };
  switch (record->kind) {
    case PROMPT_KIND_TEXT:
      add("prompt", record->prompt);
      add("default", record->default_text);
      add("multi_line", flag_word(record->multi_line));
      break;
    case PROMPT_KIND_LIST: {
      add("prompt", record->prompt);
      char *joined = nullptr;
      if (ireq_msg_array_to_delimited_list(area, record->items, record->item_count, &joined,
                                           ",") != 0)
        ok = false;
      add("list", joined);
      add("choices", flag_word(record->choices));
      break;
    }
    default: {  // proceed and yes_no
      add("type", type_word(record->type));
      add("prompt", record->prompt);
      std::string mask = mask_words(shown_answers(record));
      add("mask", mask.c_str());
      add("default", answer_word(record->default_choice));
      break;
    }
  }
  return ok ? message : nullptr;
}

// Asks the client; the message traffic lives in `area`.
int ask(int area, cmd_args *record, int *answer_out, char **text_out) {
  ireq_msg_t *request = make_request(area, record);
  if (!request) {
    imsg_print(IMSG_ERROR, &_ireq_lib_libireq_msg_table, IREQ_MSG_SERIALIZE);
    return 0;
  }
  ireq_msg_t *reply = nullptr;
  if (ireq_request_send("Querant", "1.0", area, request, &reply, k_timeout_seconds) != 0)
    return 0;
  return prompt_remote_answer(reply, record, answer_out, text_out);
}

}  // namespace

extern "C" int prompt_remote_answer(const ireq_msg_t *reply, cmd_args *record, int *answer_out,
                                    char **text_out) {
  const char *type = nullptr;
  if (!ireq_msg_get_element(reply, "MsgType", &type) || std::strcmp(type, "Message") != 0)
    return 0;
  const char *response = nullptr;
  ireq_msg_get_element(reply, "Response", &response);
  int answer = 0;
  for (const AnswerWord &a : k_answer_words)
    if (response && std::strcmp(response, a.word) == 0) answer = a.code;
  // Only a button the request showed answers it, or abort, which every
  // surface takes (end of input, a closed window): "no" to a question
  // without No, or "yes" to a text question, is no answer to it.
  if (!(answer & (shown_answers(record) | IMSG_PROMPT_ABORT))) {
    *answer_out = IMSG_PROMPT_ABORT;
    return 0;
  }
  *answer_out = answer;
  if (answer == IMSG_PROMPT_ABORT) return 1;
  const char *value = nullptr;
  switch (record->kind) {
    case PROMPT_KIND_TEXT: {
      if (!ireq_msg_get_element(reply, "InputText", &value)) return 0;
      size_t size = std::strlen(value) + 1;
      char *copy = static_cast<char *>(stg_malloc(size));
      if (!copy) return 0;
      std::memcpy(copy, value, size);
      *text_out = copy;
      return 1;
    }
    case PROMPT_KIND_LIST:
      if (!ireq_msg_get_element(reply, "Choices", &value)) return 0;
      record->selected = prompt_remote_choices(value, record->item_count, record->choices);
      return record->selected ? 1 : 0;
    default:
      return 1;
  }
}

extern "C" int *prompt_remote_choices(const char *choices, int item_count, int several) {
  if (!choices || item_count < 0) return nullptr;
  // Read as a typed answer is, so that a choice answers alike everywhere.
  auto *selected =
      static_cast<int *>(stg_alloc(STG_AREA_DEFAULT, sizeof(int) * (size_t(item_count) + 1)));
  if (selected && imsg_read_item_numbers(choices, item_count, several, selected) < 0) {
    stg_free(selected);
    return nullptr;
  }
  return selected;
}

extern "C" int exec_xwbr_prompt(cmd_args *record, int *answer_out, char **text_out) {
  if (record->kind == PROMPT_KIND_FILE || record->kind == PROMPT_KIND_PASSWORD) {
    imsg_print(IMSG_ERROR, &_prompt_prompt_msg_table, PROMPT_MSG_REMOTE_KIND,
               _cmd_kind_names[record->kind]);
    pfm_exit(PROMPT_EXIT_ABORT);
  }
  trace("Entering %s:%s\n");
  int result = 0;
  if (record->kind < 0 || record->kind >= PROMPT_KIND_COUNT) {
    prompt_log_illegal_kind(record->kind, __LINE__);
  } else {
    // The request, the reply and their texts are dropped together at the end;
    // only the answer leaves (the text on the heap, the items in area 1).
    stg_area_t area = stg_create_area(0);
    if (area == STG_AREA_NONE) {
      imsg_print(IMSG_ERROR, &_ireq_lib_libireq_msg_table, IREQ_MSG_SERIALIZE);
    } else {
      result = ask(area, record, answer_out, text_out);
      stg_delete_area(&area);
    }
  }
  trace("Exiting %s:%s\n");
  return result;
}
