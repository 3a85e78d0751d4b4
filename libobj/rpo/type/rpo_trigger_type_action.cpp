// RPO_TriggerTypeAction: refuses kinds the VOB library does not know.
#include "rpo_trigger_type_action.h"

#include "rpo_status_codes.h"

RPO_TriggerTypeAction::RPO_TriggerTypeAction(GCL_Status& st, vob_trtype_action_kind_t kind,
                                             const char* text)
    : m_kind(0) {
  st.set_ok();
  if (unsigned(kind) <= 6)
    m_kind = kind;
  else
    st.set(RPO_E_NOT_APPLICABLE);
  if (text) m_text = GCL_String(text);
}
