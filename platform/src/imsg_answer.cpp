// imsg: the meaning of typed answers to terminal questions, and of list
// answers wherever they come from.
#include "imsg_answer.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstring>

namespace velo_imsg {

namespace {

bool is_blank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// The item a token names, 0 when it names none: digits only, from 1 to count.
int item_number(const std::string &token, int count) {
  long long n = 0;
  for (char c : token) {
    if (c < '0' || c > '9') return 0;
    n = std::min<long long>(n * 10 + (c - '0'), 1LL + INT_MAX);
  }
  return n >= 1 && n <= count ? int(n) : 0;
}

}  // namespace

bool read_item_numbers(const std::string &text, int count, bool several, std::vector<int> &out,
                       std::string &message) {
  out.clear();
  size_t at = 0, end = text.size();
  while (at < end && is_blank(text[at])) ++at;
  while (end > at && is_blank(text[end - 1])) --end;
  if (text.empty()) return true;
  for (;;) {
    size_t start = at;
    while (at < end && text[at] != ',' && !is_blank(text[at])) ++at;
    std::string token = text.substr(start, at - start);
    if (token.empty()) {
      message = "An item number is missing.\n";
      return false;
    }
    int n = item_number(token, count);
    if (n == 0) {
      message = "Not an item number from 1 to " + std::to_string(count) + ": " + token + "\n";
      return false;
    }
    out.push_back(n);
    // One separator: blanks, or a comma with blanks around it. The outer
    // blanks are gone, so the text ends here only after a comma.
    while (at < end && is_blank(text[at])) ++at;
    if (at < end && text[at] == ',') ++at;
    while (at < end && is_blank(text[at])) ++at;
    if (at == end) break;
  }
  if (!several && out.size() > 1) {
    message = "Choose one item.\n";
    return false;
  }
  in_list_order(out);
  return true;
}

void in_list_order(std::vector<int> &numbers) {
  std::sort(numbers.begin(), numbers.end());
  numbers.erase(std::unique(numbers.begin(), numbers.end()), numbers.end());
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
