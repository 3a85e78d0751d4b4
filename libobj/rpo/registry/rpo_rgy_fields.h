// Steps the registry entry bodies share (private): copying a field out
// through a status, and writing text fields into an entry record.
#ifndef VELO_RPO_RGY_FIELDS_H
#define VELO_RPO_RGY_FIELDS_H

#include <initializer_list>
#include <utility>

#include "gcl_status.h"
#include "rgy.h"
#include "rpo_rgy_entry_info.h"
#include "rpo_status_codes.h"

// False, with RPO_E_FAILED, when there is no entry record to read: a null
// record never reaches the registry client.
inline bool rpo_entry_given(GCL_Status& st, const rgy_entry_h_t_struct* entry) {
  if (entry) return true;
  st.set(RPO_E_FAILED);
  return false;
}

// The (status, out) getters: status ok, then the value.
template <class T>
GCL_Status& rpo_copy_out(GCL_Status& st, const T& value, T& out) {
  st.set_ok();
  out = value;
  return st;
}

// After the base class wrote its fields: false (record dropped) when it failed.
inline bool rpo_base_written(GCL_Status& st, RPO_RgyEntryInfo& info) {
  if (st.is_ok()) return true;
  st.must_check();
  info.clear();
  return false;
}

// Writes the fields in order; a field the registry cannot set (RPO_E_FAILED)
// sets the status, drops the record and stops. Other answers are not failures.
bool rpo_set_texts(GCL_Status& st, RPO_RgyEntryInfo& info,
                   std::initializer_list<std::pair<rgy_key_t, const char*>> fields);

#endif
