// tbs: identifiers. Both classes share one 16-byte layout, so every call
// works on the bytes; the oid calls forward to the uuid ones.
#include <sys/random.h>

#include <cstring>

#include "hex_digits.h"
#include "sim_probe.h"
#include "tbs.h"

namespace {

using velo_hex::kDigits;
using velo_hex::digit;

// Reads 32 hex digits from text laid out as `layout` ('x' a digit, any other
// character itself). Writes out only when the whole text matches.
bool parse(const char *text, const char *layout, uint8_t *out) {
  if (!text || std::strlen(text) != std::strlen(layout)) return false;
  uint8_t bytes[16];
  int nibble = 0;
  for (size_t i = 0; layout[i]; ++i) {
    if (layout[i] != 'x') {
      if (text[i] != layout[i]) return false;
      continue;
    }
    int v = digit(text[i]);
    if (v < 0) return false;
    if (nibble % 2 == 0) bytes[nibble / 2] = uint8_t(v << 4);
    else bytes[nibble / 2] |= uint8_t(v);
    ++nibble;
  }
  std::memcpy(out, bytes, 16);
  return true;
}

char *format_id(const uint8_t *bytes, const char *layout, char *buffer) {
  int nibble = 0;
  size_t i = 0;
  for (; layout[i]; ++i) {
    if (layout[i] != 'x') {
      buffer[i] = layout[i];
      continue;
    }
    uint8_t b = bytes[nibble / 2];
    buffer[i] = kDigits[nibble % 2 == 0 ? b >> 4 : b & 0xF];
    ++nibble;
  }
  buffer[i] = '\0';
  return buffer;
}

const char kStandard[] = "xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx";
const char kSecond[] = "xxxxxxxx.xxxxxxxx.xxxxxxxx.xxxxxxxx";
static_assert(sizeof kStandard == TBS_UUID_STR_MAX, "standard form size");
static_assert(sizeof kSecond == TBS_UUID_DSTR_MAX, "second form size");

// Equality of two ids in two word compares: the caches' key loops run it.
bool same(const uint8_t *a, const uint8_t *b) {
  uint64_t x[2], y[2];
  std::memcpy(x, a, 16);
  std::memcpy(y, b, 16);
  return ((x[0] ^ y[0]) | (x[1] ^ y[1])) == 0;
}

// A parser call as the callers see it: recorded, open to the fault plan.
int parse_call(const char *function, const char *text, const char *layout, uint8_t *out) {
  sim_probe::record(function, {sim_probe::arg(text)});
  if (int planned = sim_probe::fault(function)) return planned;
  return parse(text, layout, out) ? 0 : TBS_E_BAD_ID_TEXT;
}

}  // namespace

extern "C" {

const tbs_uuid_s TBS_UUID_NULL = {{0}};
const tbs_oid_s TBS_OID_NULL = {{0}};

int tbs_uuid_eq(const tbs_uuid_s *a, const tbs_uuid_s *b) { return same(a->bytes, b->bytes); }
int tbs_oid_eq(const tbs_oid_s *a, const tbs_oid_s *b) { return same(a->bytes, b->bytes); }
int tbs_uuid_cmp(const tbs_uuid_s *a, const tbs_uuid_s *b) {
  return std::memcmp(a->bytes, b->bytes, 16);
}
int tbs_oid_cmp(const tbs_oid_s *a, const tbs_oid_s *b) {
  return std::memcmp(a->bytes, b->bytes, 16);
}

int tbs_uuid_gen(tbs_uuid_s *id) {
  sim_probe::record(__func__, {});
  if (int planned = sim_probe::fault(__func__)) return planned;
  uint8_t bytes[16];
  if (getrandom(bytes, sizeof bytes, 0) != ssize_t(sizeof bytes)) return TBS_E_NO_RANDOM;
  bytes[6] = uint8_t((bytes[6] & 0x0F) | 0x40);  // random-kind uuid
  bytes[8] = uint8_t((bytes[8] & 0x3F) | 0x80);
  std::memcpy(id->bytes, bytes, 16);
  return 0;
}

int tbs_str_to_uuid(const char *text, tbs_uuid_s *id) {
  return parse_call(__func__, text, kStandard, id->bytes);
}
int tbs_dstr_to_uuid(const char *text, tbs_uuid_s *id) {
  return parse_call(__func__, text, kSecond, id->bytes);
}
int tbs_str_to_oid(const char *text, tbs_oid_s *id) {
  return parse_call(__func__, text, kStandard, id->bytes);
}
int tbs_dstr_to_oid(const char *text, tbs_oid_s *id) {
  return parse_call(__func__, text, kSecond, id->bytes);
}

char *tbs_uuid_to_str(const tbs_uuid_s *id, char *buffer) { return format_id(id->bytes, kStandard, buffer); }
char *tbs_uuid_to_dstr(const tbs_uuid_s *id, char *buffer) { return format_id(id->bytes, kSecond, buffer); }
char *tbs_oid_to_str(const tbs_oid_s *id, char *buffer) { return format_id(id->bytes, kStandard, buffer); }
char *tbs_oid_to_dstr(const tbs_oid_s *id, char *buffer) { return format_id(id->bytes, kSecond, buffer); }

// FNV-1a over the 16 bytes.
uint32_t tbs_uuid_to_hash32(const tbs_uuid_s *id) {
  uint32_t h = 2166136261u;
  for (uint8_t b : id->bytes) h = (h ^ b) * 16777619u;
  return h;
}
uint32_t tbs_oid_to_hash32(const tbs_oid_s *id) {
  return tbs_uuid_to_hash32(reinterpret_cast<const tbs_uuid_s *>(id));
}

}  // extern "C"
