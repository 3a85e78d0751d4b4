// GCL_StringRep: the counted body of GCL_String (length, capacity, buffer).
#ifndef VELO_GCL_STRING_REP_H
#define VELO_GCL_STRING_REP_H

#include "velogcl_export.h"

#include <cstdint>
#include <cstring>

#include "gcl_body.h"

class VELO_GCL_EXPORT GCL_StringRep : public GCL_Body {
 public:
  // A body of n bytes copied from src (left unset when src is null), with a
  // capacity grown from max(n + 1, min_capacity).
  GCL_StringRep(unsigned n, unsigned min_capacity, const char* src);
  ~GCL_StringRep() override;

  // The shared empty body; its first reference is never released.
  static GCL_StringRep* null_instance();

  // The capacity the growth rule gives for n bytes and a minimum capacity.
  static uint32_t grown_capacity(unsigned n, unsigned min_capacity);

  bool is_null() const override { return m_length == 0; }
  // A missing other body counts as the empty string.
  bool operator==(const GCL_Body* other) const override;
  // The same test without a call: caches run it on every key of a bucket.
  // b's length is read first, so that a search over many a reads it once.
  static bool same_text(const GCL_StringRep* a, const GCL_StringRep* b) {
    const uint32_t n = b ? b->m_length : 0;
    if (a == b) return true;
    if (n != (a ? a->m_length : 0)) return false;
    return n == 0 || same_bytes(a->m_buffer, b->m_buffer, n);
  }

  uint32_t hash() const;
  uint32_t hash_fold_case() const;

  uint32_t length() const { return m_length; }
  uint32_t capacity() const { return m_capacity; }
  char* buffer() { return m_buffer; }
  const char* buffer() const { return m_buffer; }
  // The text with a NUL written after it.
  const char* terminated() const {
    m_buffer[m_length] = '\0';
    return m_buffer;
  }

 private:
  GCL_StringRep(const GCL_StringRep&) = delete;
  GCL_StringRep& operator=(const GCL_StringRep&) = delete;

  // Whole words where memcmp would be a call into the C library; the last
  // word of a text may overlap the one before it.
  static bool same_bytes(const char* a, const char* b, uint32_t n) {
    if (n >= 8) {
      for (uint32_t i = 0; i + 8 < n; i += 8)
        if (word<uint64_t>(a + i) != word<uint64_t>(b + i)) return false;
      return word<uint64_t>(a + n - 8) == word<uint64_t>(b + n - 8);
    }
    if (n >= 4)
      return word<uint32_t>(a) == word<uint32_t>(b) &&
             word<uint32_t>(a + n - 4) == word<uint32_t>(b + n - 4);
    for (uint32_t i = 0; i < n; ++i)
      if (a[i] != b[i]) return false;
    return true;
  }
  template <class W>
  static W word(const char* p) {
    W w;
    std::memcpy(&w, p, sizeof w);
    return w;
  }

  uint32_t m_length;
  uint32_t m_capacity;
  char* m_buffer;

  static GCL_StringRep* m_null_instance;

  friend class GCL_String;
};

#endif
