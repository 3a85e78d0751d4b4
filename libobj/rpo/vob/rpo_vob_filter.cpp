// RPO_VobFilter: a filter entry; only kind 0 is taken.
#include "rpo_vob_filter.h"

#include "rpo_status_codes.h"

RPO_VobFilter::RPO_VobFilter(GCL_Status& st, vob_filter_entry_kind_t kind, unsigned int value)
    : m_kind(0), m_value(value) {
  st.set_ok();
  if (kind != 0) st.set(RPO_E_NOT_APPLICABLE);  // refused; the caller drops the entry
}
