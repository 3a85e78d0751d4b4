// Writing text fields into a registry entry record.
#include "rpo_rgy_fields.h"

bool rpo_set_texts(GCL_Status& st, RPO_RgyEntryInfo& info,
                   std::initializer_list<std::pair<rgy_key_t, const char*>> fields) {
  for (const auto& f : fields) {
    if (rgy_setstring_in_entry(info, f.first, f.second) == RGY_E_FIELD) {
      st.set(RGY_E_FIELD);
      info.clear();
      return false;
    }
  }
  return true;
}
