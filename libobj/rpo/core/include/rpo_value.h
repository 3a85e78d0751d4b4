// RPO_Value: one typed value of the VOB library (attribute values, bounds,
// defaults, enumeration members). It owns the heap payload of a string or
// opaque value and copies it deeply; parsing, text form and comparison are
// the VOB library's (vob_val_).
#ifndef VELO_RPO_VALUE_H
#define VELO_RPO_VALUE_H

#include "gcl_status.h"
#include "gcl_string.h"
#include "velorpo_export.h"
#include "vob.h"

class VELORPO_API RPO_Value {
 public:
  RPO_Value();
  RPO_Value(const vob_value_s& value);
  RPO_Value(const RPO_Value& other);
  // The value of text as type: status 0, or the library's code (with what
  // it printed) and an empty value (type none).
  RPO_Value(GCL_Status& st, const GCL_String& text, vob_vtype_t type);
  ~RPO_Value();
  RPO_Value& operator=(const RPO_Value& other);

  // A failing comparison is logged as an internal error and counts as
  // unequal; the caller sees no status.
  bool operator==(const RPO_Value& other) const;
  bool operator!=(const RPO_Value& other) const { return !(*this == other); }

  // Each answers false when the comparison fails; st holds its code.
  bool less_than(GCL_Status& st, const RPO_Value& other) const;
  bool less_than_or_equal(GCL_Status& st, const RPO_Value& other) const;
  bool greater_than(GCL_Status& st, const RPO_Value& other) const;
  bool greater_than_or_equal(GCL_Status& st, const RPO_Value& other) const;
  // low <= this <= high (inclusive) or low < this < high; a failed first
  // comparison ends the test with its code in st.
  bool in_range(GCL_Status& st, const RPO_Value& low, const RPO_Value& high, bool inclusive) const;

  // The text form; empty when the library cannot give one.
  GCL_String unparse() const;
  bool in_enum() const { return false; }

  const vob_value_s& value() const { return m_value; }

 private:
  void copy_from(const vob_value_s& value);
  void free_payload();
  // The outside comparison of this with other: its code, and the sign.
  int compare(GCL_Status& st, const RPO_Value& other, int* sign) const;

  vob_value_s m_value;
};

#endif
