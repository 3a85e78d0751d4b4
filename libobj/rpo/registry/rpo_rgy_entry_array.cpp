// RPO_RgyEntryArray: frees what a registry lookup handed out.
#include "rpo_rgy_entry_array.h"

#include "rpo_rgy_entry_info.h"

void RPO_RgyEntryArray::clear() {
  for (rgy_entry_h_t_struct*& slot : m_slots) RPO_RgyEntryInfo::release(slot);
}
