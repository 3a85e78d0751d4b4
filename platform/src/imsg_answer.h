// imsg: what a typed answer line means to a terminal question, apart from
// the terminal itself, so that the rules can be checked on any bytes. The
// reading of list answers is also the remote client's (imsg_read_item_numbers).
#pragma once

#include <string>
#include <vector>

namespace velo_imsg {

// A list answer, read alike wherever it is given (a typed line, a remote
// client's "Choices"): item numbers from 1 to count, digits only, separated
// by a comma or by blanks, a comma with blanks around it counting as one
// separator; blanks before the first number and after the last, and one
// separator after the last, are taken. Chosen in list order, each once; the
// empty text chooses nothing. Refused, with `message` saying why: a number
// with anything else in it (2x, +2, -1), one outside the list, a missing
// number (1,,2, a lone comma, blanks alone), and more than one number where
// only one may be chosen.
bool read_item_numbers(const std::string &text, int count, bool several, std::vector<int> &out,
                       std::string &message);

// Puts chosen item numbers in list order, each once.
void in_list_order(std::vector<int> &numbers);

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
