// RPO_RgyEntryInfo: owns one registry entry record and frees it on every
// path; a failed free is logged as an internal error.
#ifndef VELO_RPO_RGY_ENTRY_INFO_H
#define VELO_RPO_RGY_ENTRY_INFO_H

#include "gcl_status.h"
#include "rgy.h"
#include "velorpo_export.h"

class VELORPO_API RPO_RgyEntryInfo {
 public:
  RPO_RgyEntryInfo();
  RPO_RgyEntryInfo(GCL_Status& st, const long& kind);
  ~RPO_RgyEntryInfo();

  // RPO_E_DUPLICATE (keeping the record) when one is held already; else the
  // answer of rgy_create_entry.
  void allocate(GCL_Status& st, const long& kind);
  bool is_null() const { return m_entry == nullptr; }
  rgy_entry_h_t_struct** handle() { return &m_entry; }
  operator rgy_entry_h_t_struct*() const { return m_entry; }
  void clear();

  // Frees a record and nulls the pointer; a failure is logged, not reported.
  static void release(rgy_entry_h_t_struct*& entry);

 private:
  RPO_RgyEntryInfo(const RPO_RgyEntryInfo&) = delete;
  RPO_RgyEntryInfo& operator=(const RPO_RgyEntryInfo&) = delete;
  rgy_entry_h_t_struct* m_entry;
};

#endif
