// imsg: what a typed answer line means to a terminal question, apart from
// the terminal itself, so that the rules can be checked on any bytes.
#pragma once

#include <string>
#include <vector>

namespace velo_imsg {

// Item numbers from a line such as "1 3,4": blanks and commas separate, each
// token must be a number from 1 to count. Sorted, repeats dropped. False,
// with a message naming the first bad token, when one is not.
bool parse_item_numbers(const std::string &line, int count, std::vector<int> &out,
                        std::string &message);

struct AnswerWord {
  const char *name;
  int code;
};

// The answer a line picks among the offered words: blanks dropped, case
// ignored, any prefix that names one word only; an empty line takes the
// default when it is offered. 0: no answer, ask again.
int pick_answer_word(const std::string &line, const std::vector<AnswerWord> &offered, int def,
                     bool def_offered);

// A multi-line answer: lines up to one holding only ".".
class MultiLineAnswer {
 public:
  // False when the line ended the text (it is not part of it).
  bool add(const std::string &line);
  bool empty() const { return lines_.empty(); }
  // The lines joined by line feeds; no line at all gives the default.
  std::string text(const char *def) const;

 private:
  std::vector<std::string> lines_;
};

}  // namespace velo_imsg
