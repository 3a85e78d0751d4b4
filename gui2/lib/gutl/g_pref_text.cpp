// The text of the preferences file: its lines as the reader cuts them, and
// a save's changes laid over it so that every byte but the values it
// changes keeps its place, and the reader cuts the same lines.
#include <ctype.h>
#include <string.h>

#include <algorithm>
#include <map>
#include <unordered_map>
#include <string_view>
#include <utility>
#include <vector>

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

std::string written_form(const gutl_pref::Change &change) {
  char value[16];
  pref_convert_to_str(change.value, value);
  std::string form;
  form.reserve(change.class_name.size() + change.item_name.size() + 16);
  form.append(change.class_name).append(".").append(change.item_name).append(": ").append(value);
  return form;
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

bool names_held(const char *class_name, const char *item_name) {
  return strpbrk(class_name, ".\n") == nullptr && !isspace(static_cast<unsigned char>(*class_name)) &&
         strpbrk(item_name, ":\n") == nullptr;
}

void overlay(const std::string &text, const std::vector<Change> &changes, std::string *result,
             std::vector<size_t> *refused) {
  // The changes by class and item name (the n-th of a name by occurrence),
  // so that each line of the file is looked up without a copy of its names;
  // and for each changed class where its last line ends (the end of the
  // whole line, for a line the reader cut): where a new item of it goes.
  struct Wanted {
    size_t first = std::string::npos;  // the change for the first line of the item
    std::vector<size_t> later;         // for the others, by occurrence - 1 (or npos)
    size_t seen = 0;                   // lines of the item met so far
    size_t change(size_t occurrence) const {
      if (occurrence == 0) return first;
      return occurrence - 1 < later.size() ? later[occurrence - 1] : std::string::npos;
    }
  };
  struct ClassWanted {
    std::unordered_map<std::string_view, Wanted> items;
    size_t end = std::string::npos;
  };
  const size_t none = std::string::npos;
  refused->clear();
  std::unordered_map<std::string_view, ClassWanted> wanted;
  for (size_t c = 0; c < changes.size(); ++c) {
    Wanted &w = wanted[changes[c].class_name].items[changes[c].item_name];
    size_t at = size_t(changes[c].occurrence);
    if (at == 0) {
      w.first = c;
      continue;
    }
    if (w.later.size() < at) w.later.resize(at, none);
    w.later[at - 1] = c;
  }
  std::vector<bool> done(changes.size(), false);
  std::vector<std::pair<Line, std::string>> replaced;  // in the text's order
  for (size_t at = 0; at < text.size();) {
    Line line = line_at(text, at);
    at = line.end;
    char buf[kLineMax + 2];
    char *class_name, *item_name, *value_text;
    int value;
    if (!parse_text_line(text, line.start, line.end, buf, &class_name, &item_name, &value,
                         &value_text))
      continue;
    auto cls = wanted.find(class_name);
    if (cls == wanted.end()) continue;
    size_t newline = text[line.end - 1] == '\n' ? line.end - 1 : text.find('\n', line.end);
    cls->second.end = newline == std::string::npos ? text.size() : newline + 1;
    auto item = cls->second.items.find(item_name);
    if (item == cls->second.items.end()) continue;
    size_t c = item->second.change(item->second.seen++);
    if (c == none) continue;
    done[c] = true;
    if (changes[c].value == value) continue;
    std::string rewritten;
    if (rewrite_value(text, line, line.start + size_t(value_text - buf), value_length(value_text),
                      changes[c].value, &rewritten))
      replaced.emplace_back(line, std::move(rewritten));
    else
      refused->push_back(c);
  }

  // A new item's line must be read back whole.
  std::map<size_t, std::string> added;  // by the offset they go before
  for (size_t c = 0; c < changes.size(); ++c) {
    if (done[c]) continue;
    ClassWanted &cls = wanted[changes[c].class_name];
    size_t end = cls.end == none ? text.size() : cls.end;
    std::string line = written_form(changes[c]) + line_end_before(text, end);
    if (line_end(line, 0) != line.size()) {
      refused->push_back(c);
      continue;
    }
    added[end] += line;
  }
  std::sort(refused->begin(), refused->end());
  if (replaced.empty() && added.empty()) {
    *result = text;
    return;
  }

  std::string out;
  out.reserve(text.size() + text.size() / 8 + 64);
  size_t copied = 0;  // the text up to here is in out
  auto copy_to = [&](size_t end) {
    if (end > copied) out.append(text, copied, end - copied);
    copied = std::max(copied, end);
  };
  auto add_before = [&](size_t at, const std::string &lines) {
    copy_to(at);
    // The last line of a text without a final newline ends here, unless
    // the reader cuts it here anyway (an empty line would follow).
    size_t newline = out.rfind('\n');
    size_t last = out.size() - (newline == std::string::npos ? 0 : newline + 1);
    if (last % kLineMax != 0) out += '\n';
    out += lines;
  };
  auto r = replaced.begin();
  auto a = added.begin();
  while (r != replaced.end() || a != added.end()) {
    if (a != added.end() && (r == replaced.end() || a->first <= r->first.start)) {
      add_before(a->first, a->second);
      ++a;
    } else {
      copy_to(r->first.start);
      out += r->second;
      copied = r->first.end;
      ++r;
    }
  }
  copy_to(text.size());
  *result = std::move(out);
}

}  // namespace gutl_pref
