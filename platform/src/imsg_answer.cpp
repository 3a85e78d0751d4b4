// imsg: the meaning of typed answers to terminal questions.
#include "imsg_answer.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>

namespace velo_imsg {

bool parse_item_numbers(const std::string &line, int count, std::vector<int> &out,
                        std::string &message) {
  out.clear();
  std::string token;
  auto flush = [&]() {
    if (token.empty()) return true;
    bool digits = std::all_of(token.begin(), token.end(),
                              [](char c) { return std::isdigit(static_cast<unsigned char>(c)); });
    long n = digits && token.size() <= 9 ? std::strtol(token.c_str(), nullptr, 10) : 0;
    if (n < 1 || n > count) {
      message = "Not an item number from 1 to " + std::to_string(count) + ": " + token + "\n";
      return false;
    }
    out.push_back(int(n));
    token.clear();
    return true;
  };
  for (char c : line) {
    if (c == ',' || std::isspace(static_cast<unsigned char>(c))) {
      if (!flush()) return false;
    } else {
      token.push_back(c);
    }
  }
  if (!flush()) return false;
  std::sort(out.begin(), out.end());
  out.erase(std::unique(out.begin(), out.end()), out.end());
  return true;
}

int pick_answer_word(const std::string &line, const std::vector<AnswerWord> &offered, int def,
                     bool def_offered) {
  std::string typed;
  for (char c : line)
    if (!std::isspace(static_cast<unsigned char>(c)))
      typed += char(std::tolower(static_cast<unsigned char>(c)));
  if (typed.empty()) return def_offered ? def : 0;
  const AnswerWord *match = nullptr;
  int matches = 0;
  for (const AnswerWord &w : offered)
    if (std::strncmp(w.name, typed.c_str(), typed.size()) == 0) {
      match = &w;
      ++matches;
    }
  return matches == 1 ? match->code : 0;
}

bool MultiLineAnswer::add(const std::string &line) {
  if (line == ".") return false;
  lines_.push_back(line);
  return true;
}

std::string MultiLineAnswer::text(const char *def) const {
  std::string text;
  if (lines_.empty() && def) text = def;
  for (size_t i = 0; i < lines_.size(); ++i) text += (i ? "\n" : "") + lines_[i];
  return text;
}

}  // namespace velo_imsg
