// RPO_TriggerTypeAction: one action of a trigger type, a kind (0 to 6) and
// its text.
#ifndef VELO_RPO_TRIGGER_TYPE_ACTION_H
#define VELO_RPO_TRIGGER_TYPE_ACTION_H

#include "gcl_status.h"
#include "gcl_string.h"
#include "velorpo_export.h"
#include "vob_attr.h"

class VELORPO_API RPO_TriggerTypeAction {
 public:
  RPO_TriggerTypeAction() : m_kind(0) {}
  // A kind outside 0 to 6 is stored as 0 with status RPO_E_NOT_APPLICABLE; a
  // null text leaves the text empty.
  RPO_TriggerTypeAction(GCL_Status& st, vob_trtype_action_kind_t kind, const char* text);
  ~RPO_TriggerTypeAction() {}

  bool operator==(const RPO_TriggerTypeAction& other) const {
    return m_kind == other.m_kind && m_text.compare(other.m_text) == 0;
  }
  bool operator!=(const RPO_TriggerTypeAction& other) const { return !(*this == other); }

  vob_trtype_action_kind_t kind() const { return m_kind; }
  const GCL_String& text() const { return m_text; }

 private:
  vob_trtype_action_kind_t m_kind;
  GCL_String m_text;
};

#endif
