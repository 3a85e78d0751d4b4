// GCL_String: construction, readers, searches, writers and stream input.
#include "gcl_string.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <functional>
#include <istream>
#include <ostream>

#include "gcl_assert.h"
#include "imsg.h"
#include "strutl.h"

// Implements a string as a handle on a counted buffer that copies share until one of them is
// changed. Edits such as replace, insert, append and remove meet in do_replace, which works in
// place only when no other handle holds the buffer and the new length fits; otherwise it builds a
// new body. A handle without a body also stands for the empty string, so code that reads the
// buffer first makes sure there is one. checked_pos reports a position past the end and clamps it
// to the length.
const GCL_String GCL_String::m_crlf("\r\n");
const GCL_String GCL_String::m_lfcr("\n\r");
const GCL_String GCL_String::m_lf("\n");
const GCL_String GCL_String::m_cr("\r");

namespace {

const char kEmpty[] = "";

// True when p points into [first, last], compared as addresses of any object.
bool points_into(const char* p, const char* first, const char* last) {
  return !std::less<const char*>()(p, first) && !std::less<const char*>()(last, p);
}

// Byte length of the character at p, at least 1.
unsigned char_step(const char* p, unsigned rest) {
  int n = strutl_mblen(p, int(rest));
  // The floor of 1 keeps the search loops moving: an answer of 0 would find the same position
  // again, and a negative one would turn into a huge unsigned step.
  return n < 1 ? 1u : unsigned(n);
}

}  // namespace

// ---- construction and assignment ----

void GCL_String::init(const char* s, unsigned n) {
  if (!s) return;
  // npos asks for the text up to its NUL; an explicit count is taken as given, so the string may
  // then hold NUL bytes.
  if (n == npos) n = unsigned(std::strlen(s));
  if (n == 0) return;
  GCL_HandleBase::operator=(new GCL_StringRep(n, 0, s));
}

void GCL_String::init(char c, unsigned n) {
  if (n == 0) return;
  GCL_StringRep* rep = new GCL_StringRep(n, 1, nullptr);
  std::memset(rep->m_buffer, c, n);
  GCL_HandleBase::operator=(rep);
}

// Default strings share one empty body. null_instance() holds a reference of its own, so the count
// is at least two while a string uses it, and the reference_count() < 2 tests keep writers from
// changing it in place.
GCL_String::GCL_String() { GCL_HandleBase::operator=(GCL_StringRep::null_instance()); }

GCL_String::GCL_String(const char* s, unsigned n) { init(s, n); }

GCL_String::GCL_String(const unsigned char* s, unsigned n) {
  init(reinterpret_cast<const char*>(s), n);
}

GCL_String::GCL_String(char c, unsigned n) { init(c, n); }

GCL_String::GCL_String(unsigned char c, unsigned n) { init(static_cast<char>(c), n); }

// Without a count the new string shares the body of s; with one it gets a buffer of its own, even
// when n is the whole length.
GCL_String::GCL_String(const GCL_String& s, unsigned n) : GCL_Handle<GCL_StringRep>() {
  if (n == npos) {
    GCL_HandleBase::operator=(s);
    return;
  }
  if (!GCL_CHECK(n <= s.length())) n = s.length();
  GCL_HandleBase::operator=(new GCL_StringRep(n, 0, s.m_body ? s.body()->m_buffer : nullptr));
}

GCL_String::~GCL_String() {}

GCL_String& GCL_String::assign(const GCL_String& s, unsigned n) {
  if (n == npos) {
    n = s.length();
  } else if (!GCL_CHECK(n <= s.length())) {
    n = s.length();
  }
  // Past this test n is at least 1 and at most s.length(), so s is sure to have a body to read.
  if (n == 0) {
    GCL_HandleBase::operator=(static_cast<GCL_Body*>(nullptr));
    return *this;
  }
  GCL_StringRep* rep = body();
  // The strict comparison leaves a byte for the terminator: with a capacity of 8, seven characters
  // fit in place and eight need a new body.
  if (rep && rep->reference_count() < 2 && n < rep->m_capacity) {
    // s may be this very string: the ranges may overlap.
    std::memmove(rep->m_buffer, s.body()->m_buffer, n);
    rep->m_length = n;
  } else {
    // The new body is filled before the old one is let go, so s may share the old one.
    GCL_HandleBase::operator=(new GCL_StringRep(n, 0, s.body()->m_buffer));
  }
  return *this;
}

GCL_String& GCL_String::assign(char c, unsigned n) { return *this = GCL_String(c, n); }

// Const because the text stays the same, yet it replaces the body even when the present one is
// large enough, so pointers taken from c_str() earlier must not be used afterwards. A request
// below the length is raised to it. For five characters, reserve(100) gives 100 + 50 = 150 bytes
// by grown_capacity().
void GCL_String::reserve(unsigned n) const {
  GCL_String* self = const_cast<GCL_String*>(this);
  unsigned len = length();
  if (n < len) n = len;
  if (n == 0) {
    self->GCL_HandleBase::operator=(static_cast<GCL_Body*>(nullptr));
    return;
  }
  self->GCL_HandleBase::operator=(new GCL_StringRep(len, n, m_body ? body()->m_buffer : nullptr));
}

// ---- readers ----

unsigned GCL_String::checked_pos(unsigned pos) const {
  unsigned len = length();
  return GCL_CHECK(pos <= len) ? pos : len;
}

const char* GCL_String::c_str() const { return m_body ? body()->terminated() : kEmpty; }

char GCL_String::get_at(unsigned pos) const {
  // A position equal to the length is allowed and reads the terminator, which is why the text is
  // taken through c_str() and not straight from the buffer.
  return GCL_CHECK(pos <= length()) ? c_str()[pos] : '\0';
}

GCL_String& GCL_String::put_at(unsigned pos, char c) {
  unsigned len = length();
  if (!GCL_CHECK(pos <= len)) return *this;
  // At the end there is nothing to replace, so the character is appended.
  return do_replace(pos, pos == len ? 0 : 1, &c, 1);
}

int GCL_String::compare(const GCL_String& other) const {
  unsigned a = length(), b = other.length();
  unsigned shorter = std::min(a, b);
  // With no common length memcmp is skipped, which also covers a string without a body. After an
  // equal prefix the longer string is the greater: "abc" follows "ab".
  int r = shorter ? std::memcmp(body()->m_buffer, other.body()->m_buffer, shorter) : 0;
  if (r == 0 && a != b) return a > b ? 1 : -1;
  return r;
}

unsigned GCL_String::copy(char* dst, unsigned n, unsigned pos) const {
  if (!dst) return 0;  // nowhere to copy to
  pos = checked_pos(pos);
  // The count returned is what was copied; no terminator is written to dst.
  unsigned k = std::min(n, length() - pos);
  if (k) std::memcpy(dst, body()->m_buffer + pos, k);
  return k;
}

GCL_String GCL_String::substr(unsigned pos, unsigned n) const {
  pos = checked_pos(pos);
  unsigned rest = length() - pos;
  if (n > rest) n = rest;
  if (n == 0) return GCL_String();
  return GCL_String(body()->m_buffer + pos, n);
}

// ---- searches ----

unsigned GCL_String::find(const GCL_String& needle, unsigned start) const {
  unsigned len = length();
  if (len == 0 || start >= len) return npos;
  if (!needle.m_body) return start;
  unsigned nlen = needle.length();
  // start is below len here, so the subtraction cannot wrap.
  if (len - start < nlen) return npos;
  if (nlen == 0) return start;
  size_t pos = 0;
  if (strutl_find_str(c_str(), start, needle.c_str(), &pos)) return unsigned(pos);
  return npos;
}

// Searches forward and keeps the last hit that begins at or before start. For "aa" in "aaaa" the
// hits are 0, 1 and 2, so a start of 3 gives 2 and a start of 1 gives 1.
unsigned GCL_String::rfind(const GCL_String& needle, unsigned start) const {
  unsigned len = length();
  if (len == 0) return npos;
  if (needle.length() == 0) return start;
  const char* text = c_str();
  const char* pattern = needle.c_str();
  unsigned best = npos;
  unsigned from = 0;
  size_t pos = 0;
  // Overlapping occurrences count: resume one character after each hit.
  while (from < len && strutl_find_str(text, from, pattern, &pos)) {
    if (pos > start) break;
    best = unsigned(pos);
    from = unsigned(pos) + char_step(text + pos, len - unsigned(pos));
  }
  return best;
}

unsigned GCL_String::find_first_of(const GCL_String& set, unsigned start) const {
  unsigned len = length();
  if (len == 0 || start >= len) return npos;
  int pos = 0, n = 0;
  if (strutl_find_char_from(c_str(), int(start), set.c_str(), &pos, &n)) return unsigned(pos);
  return npos;
}

// Makes a backward search out of a forward one by restarting it one character after each hit and
// keeping the last hit not beyond start; npos means the last byte. For "/" in "a/b/c" the hits are
// 1 and 3, so start 2 gives 1 and npos gives 3.
template <class Forward>
unsigned GCL_String::last_hit(unsigned start, Forward forward) const {
  unsigned len = length();
  if (start == npos) {
    if (len == 0) return npos;
    start = len - 1;
  }
  if (len == 0 || start >= len) return npos;
  const char* text = c_str();
  unsigned best = npos;
  unsigned from = 0;
  for (;;) {
    unsigned p = forward(from);
    if (p == npos || p > start) break;
    best = p;
    // After a hit on the last character from equals len; the forward searches answer npos to that,
    // which ends the loop.
    from = p + char_step(text + p, len - p);
  }
  return best;
}

unsigned GCL_String::find_last_of(const GCL_String& set, unsigned start) const {
  return last_hit(start, [&](unsigned from) { return find_first_of(set, from); });
}

unsigned GCL_String::find_first_not_of(const GCL_String& set, unsigned start) const {
  unsigned len = length();
  if (len == 0 || start >= len) return npos;
  const char* text = c_str();
  const char* bytes = set.m_body ? set.body()->m_buffer : kEmpty;
  // An empty set excludes nothing, so the search then returns start itself.
  unsigned nbytes = set.length();
  for (unsigned p = start; p < len; p += char_step(text + p, len - p))
    if (!nbytes || !std::memchr(bytes, text[p], nbytes)) return p;
  return npos;
}

unsigned GCL_String::find_last_not_of(const GCL_String& set, unsigned start) const {
  return last_hit(start, [&](unsigned from) { return find_first_not_of(set, from); });
}

bool GCL_String::is_pc_mode() const { return find(m_lfcr) != npos || find(m_crlf) != npos; }

// ---- writers ----

GCL_String& GCL_String::do_replace(unsigned pos, unsigned count, const char* src, unsigned n) {
  if (!src) n = 0;  // no text: the count is replaced by nothing
  unsigned len = length();
  pos = checked_pos(pos);
  if (!GCL_CHECK(count <= len - pos)) count = len - pos;
  // Summed in 64 bits so that the check sees the true length; a result that is too long is
  // reported and leaves the string unchanged.
  uint64_t new_length = uint64_t(len) - count + n;
  if (!GCL_CHECK(new_length < npos)) return *this;
  if (new_length == 0) {
    GCL_HandleBase::operator=(static_cast<GCL_Body*>(nullptr));
    return *this;
  }
  GCL_StringRep* rep = body();
  if (rep && n && points_into(src, rep->m_buffer, rep->m_buffer + rep->m_length)) {
    // The source is our own text, which the move below may overwrite.
    GCL_String source(src, n);
    // The copy lies outside our buffer, so the second pass through do_replace does not come back
    // here.
    return replace(pos, count, source, npos);
  }
  unsigned tail = len - pos - count;
  if (rep && rep->reference_count() < 2 && new_length < rep->m_capacity) {
    // Shifts the tail to its new place before the source is written. Replacing two characters at 1
    // in "abcdef" by "XYZ" leaves a tail of 6 - 1 - 2 = 3, so "def" moves from 3 to 4 and the
    // result is "aXYZdef".
    std::memmove(rep->m_buffer + pos + n, rep->m_buffer + pos + count, tail);
  } else {
    // Copies just the first pos characters but sizes the buffer for new_length; the length, which
    // starts as pos, is corrected below.
    GCL_StringRep* fresh =
        new GCL_StringRep(pos, unsigned(new_length), rep ? rep->m_buffer : nullptr);
    // Must come before the handle takes the new body, since that may free the one the tail is read
    // from. A tail implies that rep is not null.
    if (tail) std::memcpy(fresh->m_buffer + pos + n, rep->m_buffer + pos + count, tail);
    GCL_HandleBase::operator=(fresh);
    rep = fresh;
  }
  rep->m_length = unsigned(new_length);
  if (n > 0) {
    rep->m_buffer[new_length] = '\0';
    std::memcpy(rep->m_buffer + pos, src, n);
  }
  return *this;
}

GCL_String& GCL_String::replace(unsigned pos, unsigned count, const GCL_String& s, unsigned n) {
  pos = checked_pos(pos);
  if (n == npos) {
    n = s.length();
  } else if (!GCL_CHECK(n <= s.length())) {
    n = s.length();
  }
  unsigned rest = length() - pos;
  // A count past the end means "up to the end" and is cut without a report, unlike a bad position.
  if (count > rest) count = rest;
  if (count == 0 && n == 0) return *this;
  return do_replace(pos, count, s.m_body ? s.body()->m_buffer : kEmpty, n);
}

GCL_String& GCL_String::remove(unsigned pos, unsigned n) {
  pos = checked_pos(pos);
  unsigned rest = length() - pos;
  if (n > rest) n = rest;
  if (n == 0) return *this;
  return do_replace(pos, n, kEmpty, 0);
}

GCL_String& GCL_String::insert(unsigned pos, const GCL_String& s, unsigned n) {
  if (!s.m_body) return *this;
  if (n == npos) {
    n = s.length();
  } else if (!GCL_CHECK(n <= s.length())) {
    n = s.length();
  }
  pos = checked_pos(pos);
  if (n == 0) return *this;
  // Into itself: do_replace copies the old value out first.
  return do_replace(pos, 0, s.body()->m_buffer, n);
}

GCL_String& GCL_String::append(const char* s, unsigned n) {
  if (!s) return *this;  // no text, whatever the count
  if (n == npos) n = unsigned(std::strlen(s));
  if (n == 0) return *this;
  return do_replace(length(), 0, s, n);
}

GCL_String& GCL_String::append(const GCL_String& s, unsigned n) {
  if (n == npos) {
    if (!s.m_body) return *this;
    n = s.length();
  } else if (!GCL_CHECK(n <= s.length())) {
    n = s.length();
  }
  if (n == 0) return *this;
  return do_replace(length(), 0, s.body()->m_buffer, n);
}

GCL_String& GCL_String::append(char c, unsigned n) {
  if (n == 1) return do_replace(length(), 0, &c, 1);
  if (n > 1) return append(GCL_String(c, n));
  return *this;
}

GCL_String& GCL_String::get_remove(GCL_String& out, unsigned pos, unsigned n) {
  pos = checked_pos(pos);
  unsigned rest = length() - pos;
  if (n > rest) n = rest;
  GCL_String piece = substr(pos, n);
  remove(pos, n);
  // Assigned last so that out may be this very string: taking two characters at 1 from "abcd" then
  // leaves "bc", not the remainder "ad".
  out = piece;
  return *this;
}

GCL_String& GCL_String::from_pc_mode() {
  // p stays put after a removal because the next character has moved there, so a run of CRs goes
  // completely.
  unsigned p = 0;
  while ((p = find(m_cr, p)) != npos) remove(p, 1);
  return *this;
}

GCL_String& GCL_String::to_pc_mode() {
  // Without this pass an existing CR LF would become CR CR LF.
  from_pc_mode();
  unsigned p = 0;
  while ((p = find(m_lf, p)) != npos) {
    replace(p, 1, m_crlf);
    // Steps over the pair just written; moving by one would find the same LF again and never
    // finish.
    p += 2;
  }
  return *this;
}

GCL_String& GCL_String::remove_formatting() {
  if (!m_body) return *this;
  unsigned len = length();
  // Has room for the whole text and its NUL. The length is counted only after stripping, and the
  // old body is kept until it has been read.
  GCL_StringRep* fresh = new GCL_StringRep(0, len + 1, nullptr);
  imsg_strip_style_chars(fresh->m_buffer, c_str());
  fresh->m_length = unsigned(std::strlen(fresh->m_buffer));
  GCL_HandleBase::operator=(fresh);
  return *this;
}

// ---- streams ----

std::ostream& operator<<(std::ostream& os, const GCL_String& s) {
  if (s.body()) os.write(s.body()->buffer(), s.length());
  return os;
}

namespace {

// Reads characters until a failed read or stop(c); a stop character is
// handed to `stopped`. Appends in 32-byte pieces.
template <class Stop, class Stopped>
void read_into(std::istream& is, GCL_String& s, Stop stop, Stopped stopped) {
  char piece[32];
  unsigned used = 0;
  for (;;) {
    int c = is.get();
    // Tested before c is stored, so the end-of-input value does not enter the text; characters
    // still in piece are appended after the loop.
    if (!is) break;
    if (stop(c)) {
      stopped(c);
      break;
    }
    piece[used++] = static_cast<char>(c);
    if (used == sizeof piece) {
      s.append(piece, used);
      used = 0;
    }
  }
  if (used) s.append(piece, used);
  // A last line without a delimiter reads as a good line.
  if (is.eof() && s.length() != 0) is.clear();
}

}  // namespace

// Reads up to delim, which is consumed but not stored. get() yields bytes as 0 to 255, so delim is
// compared as unsigned char; as a signed char, byte 0xE9 would be -23 and never match.
std::istream& getline(std::istream& is, GCL_String& s, char delim) {
  s = GCL_String("");
  if (!is.good()) return is;
  read_into(
      is, s, [delim](int c) { return c == static_cast<unsigned char>(delim); }, [](int) {});
  return is;
}

// Reads one word and puts the white space that ended it back for the next read. When input ends
// before any character is read, the stream stays failed, which ends a loop such as while (is >>
// s).
std::istream& operator>>(std::istream& is, GCL_String& s) {
  s = GCL_String("");
  if (!is.good()) return is;
  if (is.flags() & std::ios_base::skipws) is >> std::ws;
  read_into(
      is, s, [](int c) { return std::isspace(c) != 0; }, [&is](int) { is.unget(); });
  return is;
}
