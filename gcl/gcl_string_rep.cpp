// GCL_StringRep: growth rule, equality and the two hashes.
#include "gcl_string_rep.h"

#include <cstring>
#include <vector>

#include "strutl.h"

GCL_StringRep* GCL_StringRep::m_null_instance = nullptr;

uint32_t GCL_StringRep::grown_capacity(unsigned n, unsigned min_capacity) {
  uint64_t base = n < min_capacity ? uint64_t(min_capacity) : uint64_t(n) + 1;
  uint64_t grown;
  if (base <= 63) grown = 2 * base;
  else if (base <= 255) grown = base + base / 2;
  else grown = base + base / 4;
  uint64_t capacity = grown;
  if (capacity < 8) capacity = 8;
  if (capacity < base) capacity = base;
  // Lengths are 32-bit: keep room for the NUL without wrapping.
  if (capacity > UINT32_MAX) capacity = UINT32_MAX;
  return uint32_t(capacity);
}

GCL_StringRep::GCL_StringRep(unsigned n, unsigned min_capacity, const char* src)
    : m_length(n), m_capacity(grown_capacity(n, min_capacity)), m_buffer(new char[m_capacity]) {
  if (src && n) std::memcpy(m_buffer, src, n);
}

GCL_StringRep::~GCL_StringRep() { delete[] m_buffer; }

GCL_StringRep* GCL_StringRep::null_instance() {
  if (!m_null_instance) {
    m_null_instance = new GCL_StringRep(0, 1, nullptr);
    m_null_instance->reference();
  }
  return m_null_instance;
}

bool GCL_StringRep::operator==(const GCL_Body* other) const {
  return same_text(this, static_cast<const GCL_StringRep*>(other));
}

namespace {
// Shifts left by 5 and keeps bit 31 as bit 0 (bits 27-30 are dropped).
inline uint32_t mix(uint32_t h, uint32_t w) { return ((h << 5) | (h >> 31)) ^ w; }

// Four or eight bytes as a big-endian word, in one load where the compiler
// can.
template <class W>
inline W big_endian(const unsigned char* p) {
  W w;
  std::memcpy(&w, p, sizeof w);
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
  if constexpr (sizeof w == 8)
    w = __builtin_bswap64(w);
  else
    w = __builtin_bswap32(w);
#endif
  return w;
}
}  // namespace

// Every cached lookup by name hashes its key, so the words are taken two
// a load.
uint32_t GCL_StringRep::hash() const {
  uint32_t h = m_length;
  const unsigned char* p = reinterpret_cast<const unsigned char*>(m_buffer);
  uint32_t whole = m_length / 4 * 4;
  uint32_t i = 0;
  for (; i + 8 <= whole; i += 8) {
    const uint64_t pair = big_endian<uint64_t>(p + i);
    h = mix(mix(h, uint32_t(pair >> 32)), uint32_t(pair));
  }
  if (i < whole) h = mix(h, big_endian<uint32_t>(p + i));
  // The last one to three bytes, each shifted in by 9 bits.
  const unsigned char* rest = p + whole;
  switch (m_length % 4) {
    case 3: return mix(h, uint32_t(rest[0]) << 18 | uint32_t(rest[1]) << 9 | rest[2]);
    case 2: return mix(h, uint32_t(rest[0]) << 9 | rest[1]);
    case 1: return mix(h, rest[0]);
    default: return h;
  }
}

uint32_t GCL_StringRep::hash_fold_case() const {
  uint32_t h = m_length;
  if (m_length == 0) return h;
  std::vector<char> copy(size_t(m_length) + 1);
  strutl_cvt_case_string(terminated(), 1, int(m_length + 1), copy.data());
  for (uint32_t i = 0; i < m_length && copy[i] != '\0'; ++i)
    h = mix(h, static_cast<unsigned char>(copy[i]));
  return h;
}
