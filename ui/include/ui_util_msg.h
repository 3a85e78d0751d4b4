/* Message table of the uiUtl services (start-up and command launch). */
#ifndef VELO_UI_UTIL_MSG_H
#define VELO_UI_UTIL_MSG_H

#include "veloui_export.h"

#include "msgtable.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Positions of _uiUtl_ui_msg_table, from its rows. */
enum {
#define MSG MSGTABLE_POSITION
#include "ui_util_msg.def"
#undef MSG
  UIUTL_MSG_COUNT
};

extern VELO_UI_EXPORT const MessageTableRecord _uiUtl_ui_msg_table;

#ifdef __cplusplus
}
#endif

#endif
