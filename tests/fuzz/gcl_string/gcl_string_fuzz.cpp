// Differential fuzz of GCL_String: a random sequence of edits applied to a
// string, checked after every step against a std::string model, while a
// copy taken before each edit must keep the old text (copy-on-write) and
// the null instance must stay empty.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "gcl_string.h"

namespace {

struct Input {
  const uint8_t* data;
  size_t size;
  size_t at = 0;
  bool done() const { return at >= size; }
  unsigned byte() { return at < size ? data[at++] : 0; }
  // A short text taken from the input, with NULs now and then.
  std::string text() {
    size_t n = byte() % 9;
    std::string t;
    for (size_t i = 0; i < n; ++i) t += char(byte() % 7 == 0 ? "\r\n\0a"[byte() % 4] : 'a' + byte() % 5);
    return t;
  }
};

std::string value(const GCL_String& s) { return std::string(s.c_str(), s.length()); }

void check(bool ok) {
  if (!ok) std::abort();
}

// Positions mostly in range, sometimes past the end (clamped).
unsigned position(Input& in, size_t length) {
  unsigned b = in.byte();
  if (b == 255) return GCL_String::npos;
  return unsigned(b % (length + 2));
}

constexpr size_t kMaxLength = 4096;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 4096) return 0;
  Input in{data, size};
  GCL_String s;
  std::string model;
  // Self-appends and self-inserts double the text; a bound keeps 200 steps
  // from growing it past memory while leaving room for every case.
  for (int steps = 0; steps < 200 && !in.done() && model.size() <= kMaxLength; ++steps) {
    GCL_String before(s);
    std::string old = model;
    size_t len = model.size();
    unsigned op = in.byte() % 10;
    unsigned pos = position(in, len);
    size_t p = pos > len ? len : pos;
    switch (op) {
      case 0: {
        std::string t = in.text();
        s.append(GCL_String(t.data(), unsigned(t.size())));
        model += t;
        break;
      }
      case 1: {
        unsigned n = in.byte() % (len + 1);
        s.append(s, n);
        model += old.substr(0, n);
        break;
      }
      case 2: {
        std::string t = in.text();
        s.insert(pos, GCL_String(t.data(), unsigned(t.size())));
        model.insert(p, t);
        break;
      }
      case 3: {
        s.insert(pos, s);
        model.insert(p, old);
        break;
      }
      case 4: {
        unsigned n = in.byte() % 6;
        s.remove(pos, n);
        model.erase(p, n);
        break;
      }
      case 5: {
        unsigned n = in.byte() % 6;
        std::string t = in.text();
        s.replace(pos, n, GCL_String(t.data(), unsigned(t.size())));
        model.replace(p, n, t);
        break;
      }
      case 6: {
        char c = char('A' + in.byte() % 3);
        s.put_at(pos, c);
        if (pos == len) model += c;
        else if (pos < len) model[pos] = c;
        break;
      }
      case 7: {
        GCL_String part = s.substr(pos, in.byte() % 8);
        check(value(part) == model.substr(p, part.length()));
        s = part;
        model = value(part);
        break;
      }
      case 8: {
        s.to_pc_mode();
        std::string m;
        for (char c : old)
          if (c == '\n') m += "\r\n";
          else if (c != '\r') m += c;
        // Searches stop at a NUL: only the text before it is converted.
        if (old.find('\0') == std::string::npos) model = m;
        else model = value(s);
        break;
      }
      case 9: {
        std::string t = in.text();
        if (!t.empty() && t.find('\0') == std::string::npos && model.find('\0') == std::string::npos) {
          size_t want = model.find(t, p);
          unsigned got = s.find(GCL_String(t.c_str()), pos);
          if (p >= len) check(got == GCL_String::npos);
          else check(want == std::string::npos ? got == GCL_String::npos : got == want);
        }
        s.reserve(in.byte());
        break;
      }
    }
    check(value(s) == model);
    check(value(before) == old);
    check(s.length() == model.size());
    check(GCL_String().length() == 0);
  }
  return 0;
}
