// RPO_Value: deep copies of the heap payloads, and the vob_val_ calls.
#include "rpo_value.h"

#include <cstring>
#include <utility>

#include "gcl_imsg_redirect.h"
#include "rpo_internal_error.h"
#include "rpo_stg_text.h"
#include "stg.h"

namespace {

// A value the VOB library handed out, freed on every way out: the copy made
// of it may fail.
struct LibraryValue {
  vob_value_s value;
  bool held = false;
  ~LibraryValue() {
    if (held) vob_val_free_value(&value);
  }
};

}  // namespace

RPO_Value::RPO_Value() { std::memset(&m_value, 0, sizeof m_value); }

RPO_Value::RPO_Value(const vob_value_s& value) { copy_from(value); }

RPO_Value::RPO_Value(const RPO_Value& other) { copy_from(other.m_value); }

RPO_Value::RPO_Value(GCL_Status& st, const GCL_String& text, vob_vtype_t type) {
  std::memset(&m_value, 0, sizeof m_value);
  GCL_ImsgRedirect redirect(st);
  LibraryValue parsed;
  int rc = vob_val_str_to_value(type, text.c_str(), 1, &parsed.value);
  if (rc == 0) {
    parsed.held = true;
    copy_from(parsed.value);
  }
  st.set(rc);
}

RPO_Value::~RPO_Value() { free_payload(); }

// The other's payload is copied before ours goes: a copy that fails leaves
// this value as it was, never pointing at the other's payload.
RPO_Value& RPO_Value::operator=(const RPO_Value& other) {
  if (&other == this) return *this;
  RPO_Value copy(other);
  std::swap(m_value, copy.m_value);
  return *this;
}

// A string with no text stays without one, and bytes with no address copy
// as none, instead of reading through a null address.
void RPO_Value::copy_from(const vob_value_s& value) {
  m_value = value;
  if (value.type == VOB_VTYPE_STRING && value.u.s) {
    size_t n = std::strlen(value.u.s) + 1;
    m_value.u.s = new char[n];
    std::memcpy(m_value.u.s, value.u.s, n);
  } else if (value.type == VOB_VTYPE_OPAQUE) {
    if (!value.u.bytes.p) m_value.u.bytes.len = 0;
    m_value.u.bytes.p = nullptr;
    if (value.u.bytes.p) {
      auto* bytes = new unsigned char[value.u.bytes.len];
      if (value.u.bytes.len) std::memcpy(bytes, value.u.bytes.p, value.u.bytes.len);
      m_value.u.bytes.p = bytes;
    }
  }
}

void RPO_Value::free_payload() {
  if (m_value.type == VOB_VTYPE_STRING) {
    delete[] m_value.u.s;
    m_value.u.s = nullptr;
  } else if (m_value.type == VOB_VTYPE_OPAQUE) {
    delete[] static_cast<unsigned char*>(m_value.u.bytes.p);
    m_value.u.bytes.p = nullptr;
    m_value.u.bytes.len = 0;
  }
}

bool RPO_Value::operator==(const RPO_Value& other) const {
  GCL_Status local;
  int equal = 0;
  int rc;
  {
    GCL_ImsgRedirect redirect(local);
    rc = vob_val_eq_value(&m_value, &other.m_value, &equal);
    local.set(rc);
  }
  if (rc != 0) {
    RPO_LOG_STATUS_INT_ERROR(_rpo_rpo_msg_table, RPO_MSG_EQUALITY_FAILED, "rpo_value", local);
    return false;
  }
  return equal != 0;
}

int RPO_Value::compare(GCL_Status& st, const RPO_Value& other, int* sign) const {
  GCL_ImsgRedirect redirect(st);
  *sign = 0;
  int rc = vob_val_cmp_value(&m_value, &other.m_value, sign);
  st.set(rc);
  return rc;
}

bool RPO_Value::less_than(GCL_Status& st, const RPO_Value& other) const {
  int sign;
  return compare(st, other, &sign) == 0 && sign < 0;
}

bool RPO_Value::less_than_or_equal(GCL_Status& st, const RPO_Value& other) const {
  int sign;
  return compare(st, other, &sign) == 0 && sign <= 0;
}

bool RPO_Value::greater_than(GCL_Status& st, const RPO_Value& other) const {
  int sign;
  return compare(st, other, &sign) == 0 && sign > 0;
}

bool RPO_Value::greater_than_or_equal(GCL_Status& st, const RPO_Value& other) const {
  int sign;
  return compare(st, other, &sign) == 0 && sign >= 0;
}

bool RPO_Value::in_range(GCL_Status& st, const RPO_Value& low, const RPO_Value& high,
                         bool inclusive) const {
  bool above = inclusive ? greater_than_or_equal(st, low) : greater_than(st, low);
  if (!st.is_ok()) return false;
  bool below = inclusive ? less_than_or_equal(st, high) : less_than(st, high);
  return above && below && st.is_ok();
}

GCL_String RPO_Value::unparse() const {
  RPO_StgText made;
  if (vob_val_value_to_str(&m_value, 0, 1, &made.text) != 0) return GCL_String();
  return GCL_String(made.text ? made.text : "");
}
