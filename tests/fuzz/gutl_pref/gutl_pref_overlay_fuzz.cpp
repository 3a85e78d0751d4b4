// Fuzzes a save's changes laid over any preferences text. The input's first
// byte picks the changes (existing items by their place, new ones by
// number) and their values; the rest is the file's text. Afterwards every
// changed item reads back with its new value, every other item with its
// old one, every line that does not parse or is not changed is there as it
// was (a last line without a newline may have gained one) and in the same
// order, and laying the same changes over the result changes nothing. A
// save is refused only for a value whose line is near the reader's limit,
// and never for setting back a value the file held in its written form.
#include <stddef.h>
#include <stdint.h>
#include <string.h>

#include <deque>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "g_pref_internal.h"

namespace {

using Key = std::pair<std::string, std::string>;

struct Read {
  // Values of each (class, item), in the order of their lines, and those
  // lines' lengths.
  std::map<Key, std::vector<int>> values;
  std::map<Key, std::vector<size_t>> lengths;
  // Whether each holds its value's text as a save writes it ("On", "12").
  std::map<Key, std::vector<bool>> written;
  std::vector<std::string> bad;  // the lines that do not parse, in order
  // Every line, its item and occurrence (none for a bad line), in order.
  std::vector<std::tuple<std::string, Key, size_t>> lines;
};

Read read(const std::string &text) {
  Read r;
  for (size_t at = 0; at < text.size();) {
    size_t end = gutl_pref::line_end(text, at);
    char buf[gutl_pref::kLineMax + 2];
    char *class_name, *item_name, *value_text;
    int value;
    // The last line gains its newline when a line is added after it.
    std::string line = text.substr(at, end - at - (text[end - 1] == '\n'));
    if (gutl_pref::parse_text_line(text, at, end, buf, &class_name, &item_name, &value,
                                   &value_text)) {
      Key key{class_name, item_name};
      char form[16];
      pref_convert_to_str(value, form);
      r.written[key].push_back(gutl_pref::value_length(value_text) == strlen(form) &&
                               strncmp(value_text, form, strlen(form)) == 0);
      r.lines.emplace_back(line, key, r.values[key].size());
      r.values[key].push_back(value);
      r.lengths[key].push_back(end - at);
    } else {
      r.bad.push_back(line);
      r.lines.emplace_back(line, Key{}, size_t(-1));
    }
    at = end;
  }
  return r;
}

// The lines of r that no change is for.
std::vector<std::string> unchanged(const Read &r, const std::set<std::tuple<std::string, std::string, int>> &changed) {
  std::vector<std::string> kept;
  for (const auto &[line, key, k] : r.lines)
    if (changed.count({key.first, key.second, int(k)}) == 0) kept.push_back(line);
  return kept;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size < 1 || size > 16384) return 0;
  const uint8_t pick = data[0];
  const std::string text(reinterpret_cast<const char *>(data) + 1, size - 1);
  const Read before = read(text);

  std::vector<gutl_pref::Change> changes;
  std::deque<std::string> names;
  std::set<std::tuple<std::string, std::string, int>> taken;
  size_t n = 0;
  for (const auto &item : before.values) {
    for (size_t k = 0; k < item.second.size() && k < 2; ++k, ++n) {
      if (((pick >> (n % 8)) & 1) == 0) continue;
      int value = item.second[k] + 1 + int(n);
      changes.push_back({item.first.first, item.first.second, int(k), value});
      taken.insert({item.first.first, item.first.second, int(k)});
    }
  }
  for (int i = 0; i < (pick & 3); ++i) {
    // The changes name what lives as long as they do.
    const std::string &class_name = names.emplace_back("N" + std::to_string(i % 2));
    const std::string &item_name = names.emplace_back("i" + std::to_string(i));
    if (taken.insert({class_name, item_name, 0}).second) changes.push_back({class_name, item_name, 0, i - 1});
  }

  std::string out;
  std::vector<size_t> refused;
  gutl_pref::overlay(text, changes, &out, &refused);
  // Only a line that a new value could push past the reader's limit, or a
  // new line as long as that, is refused; it is left out.
  for (size_t r : refused) {
    const gutl_pref::Change &c = changes[r];
    auto l = before.lengths.find({std::string(c.class_name), std::string(c.item_name)});
    bool near_limit = l != before.lengths.end() && size_t(c.occurrence) < l->second.size()
                          ? l->second[size_t(c.occurrence)] + 12 > gutl_pref::kLineMax
                          : c.class_name.size() + c.item_name.size() + 16 > gutl_pref::kLineMax;
    if (!near_limit) __builtin_trap();
  }
  for (size_t r = refused.size(); r-- > 0;) changes.erase(changes.begin() + long(refused[r]));
  const Read after = read(out);
  if (after.bad != before.bad) __builtin_trap();
  std::set<std::tuple<std::string, std::string, int>> changed;
  for (const gutl_pref::Change &c : changes)
    changed.insert({std::string(c.class_name), std::string(c.item_name), c.occurrence});
  std::vector<std::string> kept = unchanged(before, changed), now = unchanged(after, changed);
  // Lines added for new items come in between.
  size_t j = 0;
  for (size_t i = 0; i < now.size() && j < kept.size(); ++i) j += now[i] == kept[j];
  if (j != kept.size()) __builtin_trap();
  std::map<std::pair<std::string, std::string>, std::vector<int>> expected = before.values;
  for (const gutl_pref::Change &c : changes) {
    std::vector<int> &v = expected[{std::string(c.class_name), std::string(c.item_name)}];
    if (size_t(c.occurrence) < v.size())
      v[size_t(c.occurrence)] = c.value;
    else
      v.push_back(c.value);
  }
  if (after.values != expected) __builtin_trap();
  std::string again;
  gutl_pref::overlay(out, changes, &again, &refused);
  if (!refused.empty() || again != out) __builtin_trap();
  if (changes.empty() && out != text) __builtin_trap();
  // Set back, a value held in its written form has its room again (the
  // blanks a shorter value left).
  std::vector<gutl_pref::Change> back;
  for (const gutl_pref::Change &c : changes) {
    const Key key{std::string(c.class_name), std::string(c.item_name)};
    auto w = before.written.find(key);
    if (w != before.written.end() && size_t(c.occurrence) < w->second.size() &&
        w->second[size_t(c.occurrence)])
      back.push_back({c.class_name, c.item_name, c.occurrence,
                      before.values.at(key)[size_t(c.occurrence)]});
  }
  gutl_pref::overlay(out, back, &again, &refused);
  if (!refused.empty()) __builtin_trap();
  return 0;
}
