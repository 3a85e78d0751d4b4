// GCL_String: the copy-on-write byte string of the class libraries.
#ifndef VELO_GCL_STRING_H
#define VELO_GCL_STRING_H

#include "velogcl_export.h"

#include <cstdint>
#include <iosfwd>

#include "gcl_handle.h"
#include "gcl_string_rep.h"

// The empty string has two forms that every operation treats alike: no body,
// and a body of length 0 (the null instance among them). Texts may hold NUL
// bytes. Positions above the length are clamped to the length and logged as
// an internal error; they never reach outside the buffer.
class VELO_GCL_EXPORT GCL_String : public GCL_Handle<GCL_StringRep> {
 public:
  // As a count: all of it; as a position: not found; as the start of a
  // backward search: from the end.
  static constexpr unsigned npos = 0x7FFFFFFF;

  GCL_String();
  GCL_String(const char* s, unsigned n = npos);
  GCL_String(const unsigned char* s, unsigned n = npos);
  GCL_String(char c, unsigned n);
  GCL_String(unsigned char c, unsigned n);
  GCL_String(const GCL_String& s, unsigned n = npos);
  ~GCL_String();

  GCL_String& operator=(const GCL_String& s) noexcept {
    GCL_HandleBase::operator=(s);
    return *this;
  }
  GCL_String& assign(const GCL_String& s, unsigned n = npos);
  GCL_String& assign(char c, unsigned n);
  // Gives the string a body of its own with room for n bytes.
  void reserve(unsigned n) const;

  unsigned length() const { return m_body ? body()->length() : 0; }
  const char* c_str() const;
  const char* get_str() const { return c_str(); }
  char get_at(unsigned pos) const;
  GCL_String& put_at(unsigned pos, char c);
  // Byte for byte, as the handles' equality answers for strings, but inline.
  bool operator==(const GCL_String& other) const {
    return GCL_StringRep::same_text(body(), other.body());
  }
  bool operator!=(const GCL_String& other) const { return !(*this == other); }
  // Only the sign is meaningful.
  int compare(const GCL_String& other) const;
  unsigned copy(char* dst, unsigned n, unsigned pos) const;
  GCL_String substr(unsigned pos, unsigned n = npos) const;

  // Hashes of the text; 0 for a string without a body.
  uint32_t hash() const { return m_body ? body()->hash() : 0; }
  uint32_t hash_fold_case() const { return m_body ? body()->hash_fold_case() : 0; }

  unsigned find(const GCL_String& needle, unsigned start = 0) const;
  unsigned rfind(const GCL_String& needle, unsigned start = npos) const;
  unsigned find_first_of(const GCL_String& set, unsigned start = 0) const;
  unsigned find_last_of(const GCL_String& set, unsigned start = npos) const;
  unsigned find_first_not_of(const GCL_String& set, unsigned start = 0) const;
  unsigned find_last_not_of(const GCL_String& set, unsigned start = npos) const;
  bool is_pc_mode() const;

  // The one writer that changes text: count bytes at pos become n bytes of src.
  GCL_String& do_replace(unsigned pos, unsigned count, const char* src, unsigned n);
  GCL_String& replace(unsigned pos, unsigned count, const GCL_String& s, unsigned n = npos);
  GCL_String& remove(unsigned pos, unsigned n = npos);
  GCL_String& insert(unsigned pos, const GCL_String& s, unsigned n = npos);
  GCL_String& append(const char* s, unsigned n = npos);
  GCL_String& append(const GCL_String& s, unsigned n = npos);
  GCL_String& append(char c, unsigned n);
  GCL_String& get_remove(GCL_String& out, unsigned pos, unsigned n = npos);
  GCL_String& from_pc_mode();
  GCL_String& to_pc_mode();
  GCL_String& remove_formatting();

  static const GCL_String m_crlf;  // "\r\n"
  static const GCL_String m_lfcr;  // "\n\r"
  static const GCL_String m_lf;    // "\n"
  static const GCL_String m_cr;    // "\r"

 private:
  void init(const char* s, unsigned n);
  void init(char c, unsigned n);
  // Clamps pos to the length, logging the misuse.
  unsigned checked_pos(unsigned pos) const;
  // The last position at or before start that a forward search reaches
  // when run from 0 and again one character after each hit.
  template <class Forward>
  unsigned last_hit(unsigned start, Forward forward) const;
};

VELO_GCL_EXPORT std::ostream& operator<<(std::ostream& os, const GCL_String& s);
VELO_GCL_EXPORT std::istream& getline(std::istream& is, GCL_String& s, char delim);
VELO_GCL_EXPORT std::istream& operator>>(std::istream& is, GCL_String& s);

#endif
