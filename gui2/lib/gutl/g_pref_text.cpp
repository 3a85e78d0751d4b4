// The text of the preferences file: its lines as the reader cuts them, and
// a save's changes laid over it so that every byte but the values it
// changes keeps its place, and the reader cuts the same lines.
#include <ctype.h>
#include <string.h>

#include <algorithm>
#include <map>
#include <unordered_map>
#include <utility>

#include "g_pref_internal.h"

namespace {

// One line as the reader takes it: [start, end) of the text, its newline
// included when it has one.
struct Line {
  size_t start;
  size_t end;
};

Line line_at(const std::string &text, size_t start) {
  return {start, gutl_pref::line_end(text, start)};
}

// An item's key: its class and item names, which hold no NUL.
std::string item_key(const std::string &class_name, const std::string &item_name) {
  std::string key;
  key.reserve(class_name.size() + item_name.size() + 1);
  key += class_name;
  key += '\0';
  key += item_name;
  return key;
}

std::string written_form(const gutl_pref::Change &change) {
  char value[16];
  pref_convert_to_str(change.value, value);
  return change.class_name + "." + change.item_name + ": " + value;
}

bool blank(char c) { return c == ' ' || c == '\t'; }

// Appends to out the line of text with its value's text (value_length
// characters at value_at) written anew as value: the rest of the line, what
// the reader ignores after a value included, stays as it was. The line
// stays the reader's line it was: a line the reader cut keeps its length
// (blanks after a shorter value), so that the rest of the file's line is
// read where it was. A longer value takes the room of blanks after it, so
// that a value a save made shorter can be made longer again.
// False when the value does not fit the line's room.
bool rewrite_value(const std::string &text, Line line, size_t value_at, size_t value_length,
                   int value, std::string *out) {
  char written[16];
  pref_convert_to_str(value, written);
  std::string token = written;
  // No value text: the blanks before it may have run into the line's end,
  // which stays after the new value.
  size_t content_end = line.end;
  if (content_end > line.start && text[content_end - 1] == '\n') --content_end;
  if (content_end > line.start && text[content_end - 1] == '\r') --content_end;
  value_at = std::min(value_at, content_end);
  const size_t rest = value_at + value_length;
  // Digits after a number would be read as part of it.
  if (isdigit(static_cast<unsigned char>(token.back())) && rest < line.end &&
      isdigit(static_cast<unsigned char>(text[rest])))
    token += ' ';
  size_t length = line.end - line.start - value_length + token.size();
  bool cut = line.end < text.size() && text[line.end - 1] != '\n';
  if (cut && length < gutl_pref::kLineMax) {
    token.append(gutl_pref::kLineMax - length, ' ');
    length = gutl_pref::kLineMax;
  }
  size_t after = rest;  // where the text kept after the value starts
  if (length > gutl_pref::kLineMax) {
    size_t blanks_end = rest;
    while (blanks_end < line.end && blank(text[blanks_end])) ++blanks_end;
    size_t spare = blanks_end - rest;
    // One blank stays between a number and digits after it.
    if (spare > 0 && isdigit(static_cast<unsigned char>(token.back())) &&
        blanks_end < line.end && isdigit(static_cast<unsigned char>(text[blanks_end])))
      --spare;
    if (length - gutl_pref::kLineMax > spare) return false;
    after += length - gutl_pref::kLineMax;
  }
  out->append(text, line.start, value_at - line.start);
  *out += token;
  out->append(text, after, line.end - after);
  return true;
}

// The end of the line that ends at end (its newline included): CR LF for a
// file kept that way, else a newline.
const char *line_end_before(const std::string &text, size_t end) {
  return end >= 2 && text[end - 1] == '\n' && text[end - 2] == '\r' ? "\r\n" : "\n";
}

}  // namespace

namespace gutl_pref {

size_t line_end(const std::string &text, size_t start) {
  size_t limit = std::min(text.size(), start + kLineMax);
  size_t newline = text.find('\n', start);
  return newline != std::string::npos && newline < limit ? newline + 1 : limit;
}

bool parse_text_line(const std::string &text, size_t start, size_t end,
                     char (&buf)[kLineMax + 2], char **class_name, char **item_name, int *value,
                     char **value_text) {
  size_t length = std::min(end - start, kLineMax);
  memcpy(buf, text.data() + start, length);
  buf[length] = '\0';
  return parse_line(buf, class_name, item_name, value, value_text);
}

bool holds(const Change &change) {
  std::string line = written_form(change) + "\n";
  if (line_end(line, 0) != line.size()) return false;
  char buf[kLineMax + 2];
  char *class_name, *item_name;
  int value;
  return parse_text_line(line, 0, line.size(), buf, &class_name, &item_name, &value) &&
         change.class_name == class_name && change.item_name == item_name && change.value == value;
}

bool overlay(const std::string &text, const std::vector<Change> &changes, std::string *result) {
  // Where each item's lines are, by occurrence, with the value each holds
  // and where its text is; and where each class's last line ends (the end
  // of the whole line, for a line the reader cut), which is where a new
  // item of the class goes.
  struct Held {
    size_t line;
    int value;
    size_t value_at;
    size_t value_length;
  };
  std::vector<Line> lines;
  std::unordered_map<std::string, std::vector<Held>> items;  // by item_key
  std::unordered_map<std::string, size_t> class_end;
  for (size_t at = 0; at < text.size();) {
    Line line = line_at(text, at);
    at = line.end;
    lines.push_back(line);
    char buf[kLineMax + 2];
    char *class_name, *item_name, *value_text;
    int value;
    if (!parse_text_line(text, line.start, line.end, buf, &class_name, &item_name, &value,
                         &value_text))
      continue;
    items[item_key(class_name, item_name)].push_back(
        {lines.size() - 1, value, line.start + size_t(value_text - buf), value_length(value_text)});
    size_t newline = text[line.end - 1] == '\n' ? line.end - 1 : text.find('\n', line.end);
    class_end[class_name] = newline == std::string::npos ? text.size() : newline + 1;
  }

  std::unordered_map<size_t, std::string> replaced;  // by line
  std::map<size_t, std::string> added;              // by the offset they go before
  for (const Change &change : changes) {
    auto held = items.find(item_key(change.class_name, change.item_name));
    if (held != items.end() && size_t(change.occurrence) < held->second.size()) {
      const Held &h = held->second[size_t(change.occurrence)];
      if (h.value == change.value) continue;
      std::string line;
      if (!rewrite_value(text, lines[h.line], h.value_at, h.value_length, change.value, &line))
        return false;
      replaced[h.line] = std::move(line);
      continue;
    }
    auto end = class_end.emplace(change.class_name, text.size()).first;
    added[end->second] += written_form(change) + line_end_before(text, end->second);
  }
  if (replaced.empty() && added.empty()) {
    *result = text;
    return true;
  }

  std::string out;
  out.reserve(text.size() + text.size() / 8 + 64);
  size_t last_line = 0;  // where the last line written starts in out
  auto add_before = [&](size_t at) {
    auto a = added.find(at);
    if (a == added.end()) return;
    // The last line of a text without a final newline ends here, unless
    // the reader cuts it here anyway (an empty line would follow).
    if (!out.empty() && out.back() != '\n' && out.size() - last_line < kLineMax) out += '\n';
    out += a->second;
  };
  for (size_t i = 0; i < lines.size(); ++i) {
    if (!added.empty()) add_before(lines[i].start);
    last_line = out.size();
    auto r = replaced.find(i);
    if (r != replaced.end())
      out += r->second;
    else
      out.append(text, lines[i].start, lines[i].end - lines[i].start);
  }
  add_before(text.size());
  *result = std::move(out);
  return true;
}

}  // namespace gutl_pref
