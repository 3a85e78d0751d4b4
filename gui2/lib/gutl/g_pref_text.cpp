// The text of the preferences file: its lines as the reader cuts them, and
// a save's changes laid over it so that every line the save does not change
// keeps its bytes and its place.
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
                     char (&buf)[kLineMax + 2], char **class_name, char **item_name, int *value) {
  size_t length = std::min(end - start, kLineMax);
  memcpy(buf, text.data() + start, length);
  buf[length] = '\0';
  return parse_line(buf, class_name, item_name, value);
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

std::string overlay(const std::string &text, const std::vector<Change> &changes) {
  // Where each item's lines are, by occurrence, with the value each holds;
  // and where each class's last line ends (the end of the whole line, for a
  // line the reader cut), which is where a new item of the class goes.
  struct Held {
    size_t line;
    int value;
  };
  std::vector<Line> lines;
  std::unordered_map<std::string, std::vector<Held>> items;  // by item_key
  std::unordered_map<std::string, size_t> class_end;
  for (size_t at = 0; at < text.size();) {
    Line line = line_at(text, at);
    at = line.end;
    lines.push_back(line);
    char buf[kLineMax + 2];
    char *class_name, *item_name;
    int value;
    if (!parse_text_line(text, line.start, line.end, buf, &class_name, &item_name, &value))
      continue;
    items[item_key(class_name, item_name)].push_back({lines.size() - 1, value});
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
      const Line &line = lines[h.line];
      // A line the reader cut ends here all the same; the last line of a
      // text without a final newline stays without one.
      bool newline = line.end < text.size() || text[line.end - 1] == '\n';
      replaced[h.line] = written_form(change) + (newline ? line_end_before(text, line.end) : "");
      continue;
    }
    auto end = class_end.emplace(change.class_name, text.size()).first;
    added[end->second] += written_form(change) + line_end_before(text, end->second);
  }
  if (replaced.empty() && added.empty()) return text;

  std::string out;
  out.reserve(text.size() + text.size() / 8 + 64);
  auto add_before = [&](size_t at) {
    auto a = added.find(at);
    if (a == added.end()) return;
    if (!out.empty() && out.back() != '\n') out += '\n';
    out += a->second;
  };
  for (size_t i = 0; i < lines.size(); ++i) {
    if (!added.empty()) add_before(lines[i].start);
    auto r = replaced.find(i);
    if (r != replaced.end())
      out += r->second;
    else
      out.append(text, lines[i].start, lines[i].end - lines[i].start);
  }
  add_before(text.size());
  return out;
}

}  // namespace gutl_pref
