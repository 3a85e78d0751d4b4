// RPO_RgyEntryArray: the plain array of entry pointers a registry lookup
// fills, with the guard that frees every slot filled (private).
#ifndef VELO_RPO_RGY_ENTRY_ARRAY_H
#define VELO_RPO_RGY_ENTRY_ARRAY_H

#include <vector>

#include "rgy.h"

class RPO_RgyEntryArray {
 public:
  explicit RPO_RgyEntryArray(int size) : m_slots(size, nullptr) {}
  ~RPO_RgyEntryArray() { clear(); }

  rgy_entry_h_t_struct** data() { return m_slots.data(); }
  int size() const { return int(m_slots.size()); }
  rgy_entry_h_t_struct* const& operator[](int i) const { return m_slots[i]; }
  // Frees every filled slot; a failed free is logged.
  void clear();

 private:
  RPO_RgyEntryArray(const RPO_RgyEntryArray&) = delete;
  RPO_RgyEntryArray& operator=(const RPO_RgyEntryArray&) = delete;
  std::vector<rgy_entry_h_t_struct*> m_slots;
};

#endif
