// imsg: the five prompt questions. Installed prompt procedures (a GUI) take
// them; otherwise they are asked on the controlling terminal, or on standard
// input and error when the process has none (the hold on the terminal,
// signals and job control: imsg_terminal.cpp).
//
// Terminal conventions: the default is shown in brackets and Enter takes it;
// end of input or an interrupt (SIGINT) aborts. The answer is what is typed
// once the question shows: what was typed before is dropped. Control
// characters of the caller's texts are shown escaped (ESC as "^["), never
// sent to the terminal raw, and an answer holding a NUL byte is asked again.
#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "imsg.h"
#include "imsg_answer.h"
#include "imsg_terminal.h"
#include "stg.h"

namespace {

using velo_imsg::Got;
using velo_imsg::Terminal;

imsg_prompt_procs_t g_prompt_procs = {};
void *g_parent = nullptr;
int g_password = 0;

// A caller's text as it may reach the terminal: C0 controls (but line feed
// and tab) and DEL in caret form, C1 controls as \x escapes, so that no
// escape sequence in a prompt, default or item can drive the terminal.
std::string shown(const char *text) {
  std::string out;
  if (!text) return out;
  bool utf8 = MB_CUR_MAX > 1;
  for (const unsigned char *p = reinterpret_cast<const unsigned char *>(text); *p; ++p) {
    unsigned c = *p;
    unsigned c1 = 0;
    if (utf8 && c == 0xc2 && p[1] >= 0x80 && p[1] <= 0x9f) c1 = p[1];
    else if (!utf8 && c >= 0x80 && c <= 0x9f) c1 = c;
    if (c1) {
      static const char hex[] = "0123456789abcdef";
      out += "\\x";
      out += hex[c1 >> 4];
      out += hex[c1 & 15];
      if (utf8) ++p;
    } else if ((c < 0x20 && c != '\n' && c != '\t') || c == 0x7f) {
      out += '^';
      out += char(c == 0x7f ? '?' : c + '@');
    } else {
      out += char(c);
    }
  }
  return out;
}

// The prompt followed by one blank, unless it already ends in white space.
std::string spaced(const char *prompt) {
  std::string s = shown(prompt);
  if (!s.empty() && !std::isspace(static_cast<unsigned char>(s.back()))) s += ' ';
  return s;
}

char *answer_copy(const std::string &text) {
  auto *p = static_cast<char *>(stg_malloc(text.size() + 1));
  if (p) std::memcpy(p, text.c_str(), text.size() + 1);
  return p;
}

int ask_password(const char *prompt, char **text_out) {
  Terminal tty;
  std::string ask = spaced(prompt);
  tty.start(ask, true);
  std::string line;
  Got got = tty.get(line, ask);
  if (got == Got::kInterrupt) return IMSG_PROMPT_ABORT;
  if (tty.restore_echo()) tty.put("\n");
  if (got == Got::kEnd) {
    tty.put("\n");
    return IMSG_PROMPT_ABORT;
  }
  *text_out = answer_copy(line);
  std::fill(line.begin(), line.end(), '\0');
  return IMSG_PROMPT_ACCEPT;
}

int ask_text(const char *prompt, const char *def, int multi_line, char **text_out) {
  if (g_password) return ask_password(prompt, text_out);
  Terminal tty;
  std::string line;
  if (!multi_line) {
    std::string ask = spaced(prompt);
    if (def) ask += "[" + shown(def) + "] ";
    if (!tty.ask(ask, line)) return IMSG_PROMPT_ABORT;
    *text_out = answer_copy(line.empty() && def ? std::string(def) : line);
    return IMSG_PROMPT_ACCEPT;
  }
  std::string ask = shown(prompt);
  if (ask.empty() || ask.back() != '\n') ask += '\n';
  if (def) ask += "Default:\n" + shown(def) + "\n";
  ask += def ? "(End with a line holding only \".\"; \".\" alone keeps the default.)\n"
             : "(End with a line holding only \".\".)\n";
  tty.start(ask);
  velo_imsg::MultiLineAnswer answer;
  for (;;) {
    Got got = tty.get(line);
    if (tty.asked_again()) answer = velo_imsg::MultiLineAnswer();
    if (got == Got::kInterrupt) return IMSG_PROMPT_ABORT;
    if (got == Got::kEnd) {
      if (answer.empty()) return IMSG_PROMPT_ABORT;
      break;
    }
    if (!answer.add(line)) break;
  }
  *text_out = answer_copy(answer.text(def));
  return IMSG_PROMPT_ACCEPT;
}

int ask_file(const char *prompt, const char *def, const char *directory, const char *pattern,
             char **text_out) {
  Terminal tty;
  std::string ask = spaced(prompt);
  std::string where;
  if (directory && *directory) where = "in " + shown(directory);
  if (pattern && *pattern) where += (where.empty() ? "" : ", ") + std::string("matching ") + shown(pattern);
  if (!where.empty()) ask += "(" + where + ") ";
  if (def && *def) ask += "[" + shown(def) + "] ";
  std::string line;
  if (!tty.ask(ask, line)) return IMSG_PROMPT_ABORT;
  // Enter takes the default; without one it answers the empty name, as OK
  // does on the dialog's empty field.
  if (line.empty() && def && *def) line = def;
  *text_out = answer_copy(line);
  return IMSG_PROMPT_ACCEPT;
}

int *selection_copy(const std::vector<int> &numbers) {
  if (numbers.empty()) return nullptr;
  auto *p = static_cast<int *>(std::malloc((numbers.size() + 1) * sizeof(int)));
  if (!p) return nullptr;
  std::copy(numbers.begin(), numbers.end(), p);
  p[numbers.size()] = -1;
  return p;
}

int ask_list(const char *prompt, char **items, int *preselect, int choices, int **selected_out) {
  int count = 0;
  while (items && items[count]) ++count;
  std::vector<int> preset;
  for (int i = 0; preselect && preselect[i] != -1; ++i)
    if (preselect[i] >= 1 && preselect[i] <= count) preset.push_back(preselect[i]);
  // In list order, as typed answers are; a single choice keeps the last one
  // named, as selecting one item deselects the one before.
  if (!choices && preset.size() > 1) preset.erase(preset.begin(), preset.end() - 1);
  velo_imsg::in_list_order(preset);

  Terminal tty;
  std::string menu = shown(prompt);
  if (menu.empty() || menu.back() != '\n') menu += '\n';
  int width = int(std::to_string(count).size()) + 2;
  for (int i = 0; i < count; ++i) {
    std::string number = std::to_string(i + 1);
    menu += std::string(size_t(width) - number.size(), ' ') + number + ") ";
    for (char c : shown(items[i])) {
      menu += c;
      if (c == '\n') menu += std::string(size_t(width) + 2, ' ');
    }
    menu += '\n';
  }
  std::string ask = choices ? "Numbers, separated by blanks or commas" : "Number";
  if (!preset.empty()) {
    ask += " [";
    for (size_t i = 0; i < preset.size(); ++i) ask += (i ? " " : "") + std::to_string(preset[i]);
    ask += "]";
  }
  ask += ": ";
  std::string line, msg;
  std::vector<int> numbers;
  tty.start(menu + ask);
  for (;;) {
    if (!tty.answer(line, ask)) return IMSG_PROMPT_ABORT;
    if (!velo_imsg::read_item_numbers(line, count, choices != 0, numbers, msg)) {
      tty.put(msg + ask);
      continue;
    }
    // An empty answer chooses nothing (or the preset), with one choice or
    // several, as OK does in the dialog's list and an empty remote reply.
    if (numbers.empty()) numbers = preset;
    break;
  }
  *selected_out = selection_copy(numbers);
  return IMSG_PROMPT_ACCEPT;
}

using Word = velo_imsg::AnswerWord;

// Proceed and yes/no: the words the mask offers, the default capitalised.
int ask_choice(int type, const char *prompt, int mask, int def, const std::vector<Word> &words) {
  std::vector<Word> offered;
  for (const Word &w : words)
    if (mask & w.code) offered.push_back(w);
  const char *kind = type == IMSG_WARNING ? "Warning: " : type == IMSG_ERROR ? "Error: " : "";
  Terminal tty;
  std::string line;
  if (offered.empty()) {
    // Nothing to choose: only the end of input (or an interrupt) answers.
    tty.start(kind + shown(prompt) + "\n");
    while (tty.get(line) == Got::kLine) {
    }
    return IMSG_PROMPT_ABORT;
  }
  bool def_offered = false;
  std::string ask = kind + spaced(prompt) + "[";
  std::string hint = "Please answer ";
  for (size_t i = 0; i < offered.size(); ++i) {
    std::string name = offered[i].name;
    if (offered[i].code == def) {
      name[0] = char(std::toupper(static_cast<unsigned char>(name[0])));
      def_offered = true;
    }
    ask += (i ? "/" : "") + name;
    hint += (i == 0 ? "" : i + 1 == offered.size() ? " or " : ", ") + std::string(offered[i].name);
  }
  ask += "] ";
  hint += ".\n";
  tty.start(ask);
  for (;;) {
    if (!tty.answer(line, ask)) return IMSG_PROMPT_ABORT;
    if (int code = velo_imsg::pick_answer_word(line, offered, def, def_offered)) return code;
    tty.put(hint + ask);
  }
}

}  // namespace

extern "C" {

void imsg_use_prompt_procs(const imsg_prompt_procs_t *table, void *parent) {
  g_prompt_procs = table ? *table : imsg_prompt_procs_t{};
  g_parent = parent;
}

void imsg_set_prompt_password(int flag) { g_password = flag; }

int imsg_read_item_numbers(const char *text, int count, int several, int *numbers) {
  std::vector<int> chosen;
  std::string message;
  if (!text || !velo_imsg::read_item_numbers(text, std::max(count, 0), several != 0, chosen, message))
    return -1;
  std::copy(chosen.begin(), chosen.end(), numbers);
  numbers[chosen.size()] = -1;
  return int(chosen.size());
}

int imsg_prompt_text(const char *prompt, const char *def, int multi_line, char **text_out) {
  if (g_prompt_procs.text) return g_prompt_procs.text(prompt, def, multi_line, text_out, g_parent);
  return ask_text(prompt, def, multi_line, text_out);
}

int imsg_prompt_file(const char *prompt, const char *def, const char *directory,
                     const char *pattern, char **text_out) {
  if (g_prompt_procs.file)
    return g_prompt_procs.file(prompt, def, directory, pattern, text_out, g_parent);
  return ask_file(prompt, def, directory, pattern, text_out);
}

int imsg_prompt_list(const char *prompt, char **items, int *preselect, int choices,
                     int **selected_out) {
  if (g_prompt_procs.list)
    return g_prompt_procs.list(prompt, items, preselect, choices, selected_out, g_parent);
  return ask_list(prompt, items, preselect, choices, selected_out);
}

int imsg_prompt_proceed(int type, const char *prompt, int mask, int def) {
  if (g_prompt_procs.proceed) return g_prompt_procs.proceed(type, prompt, mask, def, g_parent);
  return ask_choice(type, prompt, mask, def,
                    {{"proceed", IMSG_PROMPT_ACCEPT}, {"abort", IMSG_PROMPT_ABORT}});
}

int imsg_prompt_yes_no(int type, const char *prompt, int mask, int def) {
  if (g_prompt_procs.yes_no) return g_prompt_procs.yes_no(type, prompt, mask, def, g_parent);
  return ask_choice(type, prompt, mask, def,
                    {{"yes", IMSG_PROMPT_YES}, {"no", IMSG_PROMPT_NO}, {"abort", IMSG_PROMPT_ABORT}});
}

}  // extern "C"
