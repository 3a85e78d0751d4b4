// vob_val_: typed values. Payloads the calls hand out are registered with
// the world, so that a leak or a double release shows in the fixture.
#include <cerrno>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "hex_digits.h"
#include "imsg.h"
#include "sim_call.h"
#include "sim_probe.h"
#include "stg.h"
#include "vob.h"
#include "world.h"

namespace {

using velo_hex::kDigits;
using velo_hex::digit;

// Turns text into typed values and back, compares values and releases their payloads. The type
// selects the union member that parse fills and that text_of and order read, so type and payload
// have to agree. String and opaque payloads are malloc blocks entered in the world by value_made,
// and vob_val_free_value gives them back through value_freed. The calls that return a code clear
// their output before they ask for a planned fault, so a fault leaves an empty result.
bool parse_integer(const char* text, long long low, long long high, long long* out) {
  if (!*text) return false;
  errno = 0;
  char* end = nullptr;
  long long v = std::strtoll(text, &end, 10);
  // Overflow shows just in errno, which is why it is cleared above, and *end catches trailing text
  // such as the x of "12x". For an INTEGER, 2147483648 converts well but lies above high,
  // 2147483647.
  if (errno || *end || v < low || v > high) return false;
  *out = v;
  return true;
}

// The payload of text as a value of type; false when the text is none.
bool parse(vob_vtype_t type, const char* text, vob_value_s* out) {
  long long n = 0;
  switch (type) {
    case VOB_VTYPE_INTEGER:
      if (!parse_integer(text, INT32_MIN, INT32_MAX, &n)) return false;
      out->u.i = int32_t(n);
      return true;
    case VOB_VTYPE_TIME:
      if (!parse_integer(text, INT64_MIN, INT64_MAX, &n)) return false;
      out->u.t = time_t(n);
      return true;
    case VOB_VTYPE_REAL: {
      if (!*text) return false;
      char* end = nullptr;
      double r = std::strtod(text, &end);
      // Overflow such as "1e999" gives an infinity, and strtod also reads "inf" and "nan";
      // isfinite refuses them all.
      if (*end || !std::isfinite(r)) return false;
      out->u.r = r;
      return true;
    }
    case VOB_VTYPE_STRING: {
      size_t n = std::strlen(text) + 1;
      out->u.s = static_cast<char*>(std::malloc(n));
      std::memcpy(out->u.s, text, n);
      sim::world().value_made(out->u.s);
      return true;
    }
    case VOB_VTYPE_OPAQUE: {
      size_t digits = std::strlen(text);
      // Two digits make one byte, so an odd count is refused, and the byte count has to fit the
      // 32-bit len. An empty text passes as zero bytes.
      if (digits % 2 || digits / 2 > UINT32_MAX) return false;
      // The digits are checked before the allocation, so a refusal leaves no block behind.
      for (size_t i = 0; i < digits; ++i)
        if (digit(text[i]) < 0) return false;
      // The extra byte keeps the request above zero, so an empty text also gets a block that can
      // be registered.
      auto* bytes = static_cast<unsigned char*>(std::malloc(digits / 2 + 1));
      for (size_t i = 0; i < digits / 2; ++i)
        bytes[i] = static_cast<unsigned char>(digit(text[2 * i]) << 4 | digit(text[2 * i + 1]));
      out->u.bytes.p = bytes;
      out->u.bytes.len = uint32_t(digits / 2);
      sim::world().value_made(bytes);
      return true;
    }
    default:
      return false;
  }
}

std::string text_of(const vob_value_s& v) {
  char buf[64];
  switch (v.type) {
    case VOB_VTYPE_INTEGER:
      std::snprintf(buf, sizeof buf, "%" PRId32, v.u.i);
      return buf;
    case VOB_VTYPE_TIME:
      std::snprintf(buf, sizeof buf, "%lld", static_cast<long long>(v.u.t));
      return buf;
    case VOB_VTYPE_REAL:
      // 17 significant digits are enough for a double to read back as the same value.
      std::snprintf(buf, sizeof buf, "%.17g", v.u.r);
      return buf;
    case VOB_VTYPE_STRING:
      return v.u.s ? v.u.s : "";
    default: {
      std::string out;
      auto* p = static_cast<const unsigned char*>(v.u.bytes.p);
      // The test of p makes a null payload an empty text.
      for (uint32_t i = 0; p && i < v.u.bytes.len; ++i) {
        out += kDigits[p[i] >> 4];
        out += kDigits[p[i] & 0xF];
      }
      return out;
    }
  }
}

bool known(vob_vtype_t type) { return type >= VOB_VTYPE_INTEGER && type <= VOB_VTYPE_OPAQUE; }

// Orders two values of one type: strings and bytes bytewise (a shorter
// prefix first), numbers by value.
int order(const vob_value_s& a, const vob_value_s& b) {
  switch (a.type) {
    case VOB_VTYPE_INTEGER:
      // The difference of the two tests is -1, 0 or 1 and cannot overflow as a subtraction could:
      // 3 against 5 gives 0 - 1.
      return (a.u.i > b.u.i) - (a.u.i < b.u.i);
    case VOB_VTYPE_TIME:
      return (a.u.t > b.u.t) - (a.u.t < b.u.t);
    case VOB_VTYPE_REAL:
      return (a.u.r > b.u.r) - (a.u.r < b.u.r);
    case VOB_VTYPE_STRING: {
      int c = std::strcmp(a.u.s ? a.u.s : "", b.u.s ? b.u.s : "");
      return (c > 0) - (c < 0);
    }
    default: {
      uint32_t n = a.u.bytes.len < b.u.bytes.len ? a.u.bytes.len : b.u.bytes.len;
      // With no common bytes memcmp is skipped, since a pointer may then be null.
      int c = n ? std::memcmp(a.u.bytes.p, b.u.bytes.p, n) : 0;
      if (c) return (c > 0) - (c < 0);
      return (a.u.bytes.len > b.u.bytes.len) - (a.u.bytes.len < b.u.bytes.len);
    }
  }
}

}  // namespace

extern "C" {

int vob_val_str_to_value(vob_vtype_t type, const char* text, int flags, vob_value_s* out) {
  SIM_RECORD(sim_probe::arg(type), sim_probe::arg(text), sim_probe::arg(flags));
  std::memset(out, 0, sizeof *out);
  if (int planned = sim_probe::fault(__func__)) return planned;
  if (!known(type)) {
    imsg_print(IMSG_ERROR, "No value type %d.\n", -1, type);
    return VOB_E_BAD_VTYPE;
  }
  out->type = type;
  if (!parse(type, text ? text : "", out)) {
    // The type was already set, so the record is cleared again and a refused text leaves nothing
    // that looks like a value.
    std::memset(out, 0, sizeof *out);
    imsg_print(IMSG_ERROR, "\"%s\" is not a value of type %d.\n", -1, text ? text : "", type);
    return VOB_E_BAD_VALUE_TEXT;
  }
  return 0;
}

void vob_val_free_value(vob_value_s* value) {
  SIM_RECORD(sim_probe::arg(value ? value->type : 0));
  if (!value) return;
  // Numbers own no block, so they leave payload null and the call ends below.
  void** payload = value->type == VOB_VTYPE_STRING   ? reinterpret_cast<void**>(&value->u.s)
                   : value->type == VOB_VTYPE_OPAQUE ? &value->u.bytes.p
                                                     : nullptr;
  if (!payload || !*payload) return;
  // A block the world does not know is not freed. The pointer is cleared either way, so a second
  // call on this record does nothing.
  if (sim::world().value_freed(*payload)) std::free(*payload);
  *payload = nullptr;
  if (value->type == VOB_VTYPE_OPAQUE) value->u.bytes.len = 0;
}

int vob_val_value_to_str(const vob_value_s* value, int style, int flags, char** text) {
  SIM_RECORD(sim_probe::arg(value ? value->type : 0), sim_probe::arg(style), sim_probe::arg(flags));
  *text = nullptr;
  if (int planned = sim_probe::fault(__func__)) return planned;
  if (!known(value->type)) {
    imsg_print(IMSG_ERROR, "No value type %d.\n", -1, value->type);
    return VOB_E_BAD_VTYPE;
  }
  // The text comes from the default storage area and is not registered with the world, so the
  // count of live values does not include it.
  std::string form = text_of(*value);
  *text = stg_area_strdup(STG_AREA_DEFAULT, form.c_str());
  return *text ? 0 : VOB_E_NO_MEMORY;
}

int vob_val_eq_value(const vob_value_s* a, const vob_value_s* b, int* equal) {
  SIM_RECORD(sim_probe::arg(a->type), sim_probe::arg(b->type));
  *equal = 0;
  if (int planned = sim_probe::fault(__func__)) return planned;
  // VOB_VTYPE_NONE is let through: two such values are equal, and one beside an integer is unequal
  // without an error.
  for (const vob_value_s* v : {a, b})
    if (v->type != VOB_VTYPE_NONE && !known(v->type)) {
      imsg_print(IMSG_ERROR, "No value type %d.\n", -1, v->type);
      return VOB_E_BAD_VTYPE;
    }
  *equal = a->type == b->type && (a->type == VOB_VTYPE_NONE || order(*a, *b) == 0);
  return 0;
}

int vob_val_cmp_value(const vob_value_s* a, const vob_value_s* b, int* sign) {
  SIM_RECORD(sim_probe::arg(a->type), sim_probe::arg(b->type));
  *sign = 0;
  if (int planned = sim_probe::fault(__func__)) return planned;
  // Values of different types have no order, so they are an error here, while vob_val_eq_value
  // calls them unequal. Once the types agree, the check of a covers b too.
  if (!known(a->type) || a->type != b->type) {
    imsg_print(IMSG_ERROR, "Values of types %d and %d cannot be compared.\n", -1, a->type, b->type);
    return VOB_E_TYPE_MISMATCH;
  }
  *sign = order(*a, *b);
  return 0;
}

}  // extern "C"
