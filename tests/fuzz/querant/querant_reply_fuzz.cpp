// The remote client's response file as a run takes it: read, parsed, removed
// and checked against the request (MsgSeqID, MsgType, MsgVersion), then read
// as the answer to each kind of question (Response, InputText, Choices).
// Whatever the file holds, a file taken is gone, an answer is abort or a
// button the request showed (for every mask and default), a text is the
// reply's own and the choices are items of the list, in order, each once.
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "../fuzz_quiet.h"
#include "../fuzz_scratch.h"
#include "imsg.h"
#include "ireq.h"
#include "querant.h"
#include "sim_test.h"
#include "stg.h"

namespace {

constexpr const char *kSequence = "4242:0";
char kItemA[] = "a", kItemB[] = "b", kItemC[] = "c";
char *kItems[] = {kItemA, kItemB, kItemC, nullptr};
constexpr int kItemCount = 3;

// Parse errors print the whole text: kept quiet.
std::string setup() {
  fuzz_quiet::messages();
  return fuzz_scratch::dir() + "/xwbr_ireq_reply.msg";
}

void put(const std::string &path, const uint8_t *data, size_t size) {
  int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  if (fd < 0 || write(fd, data, size) != ssize_t(size) || close(fd) != 0) __builtin_trap();
}

const char *element(const ireq_msg_t *reply, const char *name) {
  const char *value = nullptr;
  return ireq_msg_get_element(reply, name, &value) ? value : nullptr;
}

void check_list(const cmd_args &record, const char *choices) {
  int n = 0;
  for (; record.selected[n] != -1; ++n)
    if (record.selected[n] < 1 || record.selected[n] > kItemCount ||
        (n > 0 && record.selected[n] <= record.selected[n - 1]))
      __builtin_trap();
  if (!record.choices && n > 1) __builtin_trap();
  if ((n == 0) != (choices && *choices == '\0')) __builtin_trap();
}

// The reply read as the answer to one question: a kind, whether several
// items may be chosen (list), the mask and the default (proceed, yes_no).
void answer(const ireq_msg_t *reply, int kind, int several, int mask, int default_choice) {
  cmd_args record = {};
  record.kind = kind;
  record.prompt = "Q";
  record.items = kItems;
  record.item_count = kItemCount;
  record.choices = several;
  record.mask = mask | default_choice;  // as the command line leaves it
  record.default_choice = default_choice;
  int code = 0;
  char *text = nullptr;
  if (prompt_remote_answer(reply, &record, &code, &text)) {
    const char *type = element(reply, "MsgType");
    if (!type || std::strcmp(type, "Message") != 0) __builtin_trap();
    // Abort, or a button the request showed.
    int shown = kind == PROMPT_KIND_PROCEED || kind == PROMPT_KIND_YES_NO ? mask | default_choice
                                                                          : IMSG_PROMPT_ACCEPT;
    if (!(code & (shown | IMSG_PROMPT_ABORT)) || (code & (code - 1)) != 0) __builtin_trap();
    if (code == IMSG_PROMPT_ACCEPT && kind == PROMPT_KIND_TEXT) {
      const char *input = element(reply, "InputText");
      if (!text || !input || std::strcmp(text, input) != 0) __builtin_trap();
    }
    if (code == IMSG_PROMPT_ACCEPT && kind == PROMPT_KIND_LIST) {
      if (!record.selected) __builtin_trap();
      check_list(record, element(reply, "Choices"));
    }
  }
  if (text) stg_free(text);
  if (record.selected) stg_free(record.selected);
}

// Each mask and default the command line lets through for a kind.
void answer_each_mask(const ireq_msg_t *reply, int kind, int allowed) {
  for (int mask = 0; mask <= allowed; ++mask) {
    if (mask & ~allowed) continue;
    for (int default_choice = 1; default_choice <= allowed; default_choice <<= 1)
      if (default_choice & allowed) answer(reply, kind, 0, mask, default_choice);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  static const std::string path = setup();
  if (size > 65536) return 0;  // bounded work per input
  put(path, data, size);
  stg_area_t area = stg_create_area(0);
  ireq_msg_t *reply = nullptr;
  int taken = ireq_reply_take(area, path.c_str(), kSequence, &reply);
  // Only a failure may leave the file: a reply taken, or dropped, is gone.
  if (taken != IREQ_REPLY_FAILED && access(path.c_str(), F_OK) == 0) __builtin_trap();
  if ((taken == IREQ_REPLY_ACCEPTED) != (reply != nullptr)) __builtin_trap();
  if (reply) {
    const char *sequence = element(reply, "MsgSeqID");
    if (!sequence || std::strcmp(sequence, kSequence) != 0 || !element(reply, "MsgVersion"))
      __builtin_trap();
    answer(reply, PROMPT_KIND_TEXT, 0, 0, 0);
    answer(reply, PROMPT_KIND_LIST, 0, 0, 0);
    answer(reply, PROMPT_KIND_LIST, 1, 0, 0);
    answer_each_mask(reply, PROMPT_KIND_PROCEED, IMSG_PROMPT_ABORT | IMSG_PROMPT_ACCEPT);
    answer_each_mask(reply, PROMPT_KIND_YES_NO,
                     IMSG_PROMPT_ABORT | IMSG_PROMPT_YES | IMSG_PROMPT_NO);
  }
  unlink(path.c_str());
  stg_delete_area(&area);
  // The stand-in keeps what was printed and called: drop it with the input,
  // so that each input frees what it allocates.
  sim_test::reset();
  return 0;
}
