// GCL_StringRep: the counted body of GCL_String (length, capacity, buffer).
#ifndef VELO_GCL_STRING_REP_H
#define VELO_GCL_STRING_REP_H

#include "velogcl_export.h"

#include <cstdint>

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

  uint32_t m_length;
  uint32_t m_capacity;
  char* m_buffer;

  static GCL_StringRep* m_null_instance;

  friend class GCL_String;
};

#endif
