// Fuzzes the reading of typed answers. The first byte gives the list's
// length and the choice flags, the rest is typed lines. Every line is read
// as list numbers for several choices and for one (accepted ones lie in the
// list, sorted, without repeats, none only for the empty line; one choice
// takes one number, as several would),
// as a proceed and a yes/no answer (an answer is an offered word, or the
// default on an empty line), and as a line of a multi-line text (which ends
// at a line holding only "." and keeps every line before it).
#include <cstdint>
#include <string>
#include <vector>

#include "imsg_answer.h"

using velo_imsg::AnswerWord;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size < 1 || size > 65536) return 0;
  int count = data[0] % 32;
  int mask = data[0] >> 5;  // which of yes, no, abort are offered
  std::string typed(reinterpret_cast<const char *>(data + 1), size - 1);

  const std::vector<AnswerWord> words = {{"yes", 4}, {"no", 8}, {"abort", 1}};
  std::vector<AnswerWord> offered;
  for (size_t i = 0; i < words.size(); ++i)
    if (mask & (1 << i)) offered.push_back(words[i]);
  const std::vector<AnswerWord> proceed = {{"proceed", 2}, {"abort", 1}};

  velo_imsg::MultiLineAnswer text;
  bool ended = false;
  size_t kept = 0;
  for (size_t at = 0; at <= typed.size();) {
    size_t nl = typed.find('\n', at);
    if (nl == std::string::npos) nl = typed.size();
    std::string line = typed.substr(at, nl - at);
    at = nl + 1;

    std::vector<int> several, one;
    std::string message;
    if (velo_imsg::read_item_numbers(line, count, true, several, message)) {
      for (size_t i = 0; i < several.size(); ++i)
        if (several[i] < 1 || several[i] > count || (i && several[i] <= several[i - 1]))
          __builtin_trap();
      if (several.empty() != line.empty()) __builtin_trap();
    } else if (message.empty()) {
      __builtin_trap();
    }
    // A single choice takes what several would, when it is one number.
    message.clear();
    if (velo_imsg::read_item_numbers(line, count, false, one, message)) {
      if (one.size() > 1 || one != several) __builtin_trap();
    } else if (message.empty()) {
      __builtin_trap();
    }

    int def = offered.empty() ? 0 : offered.back().code;
    int code = velo_imsg::pick_answer_word(line, offered, def, !offered.empty());
    bool fits = code == 0;
    for (const AnswerWord &w : offered) fits = fits || w.code == code;
    if (!fits) __builtin_trap();
    code = velo_imsg::pick_answer_word(line, proceed, 2, true);
    if (code != 0 && code != 1 && code != 2) __builtin_trap();

    if (!ended) {
      if (text.add(line)) kept += line.size() + 1;
      else ended = true;
    }
  }
  std::string joined = text.text("default");
  if (text.empty() ? joined != "default" : joined.size() + 1 != kept) __builtin_trap();
  return 0;
}
