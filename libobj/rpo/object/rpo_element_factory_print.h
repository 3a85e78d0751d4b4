// Rows of the element-factory message table, printed through the message
// layer (captured by the status that create redirects into).
#pragma once

#include "imsg.h"
#include "rpo_msg_tables.h"

template <class... Args>
inline void rpo_ef_print(int kind, RPO_MsgElementFactory position, Args... args) {
  imsg_print(kind, &_rpo_element_factory_rpo_msg_table, int(position), args...);
}

inline bool rpo_ef_same(const GCL_String& a, const GCL_String& b) { return a.compare(b) == 0; }
