/* Message table of the uiUtl services (start-up and command launch). */
#ifndef VELO_UI_UTIL_MSG_H
#define VELO_UI_UTIL_MSG_H

#include "veloui_export.h"

#include "msgtable.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Positions of _uiUtl_ui_msg_table. */
enum {
  UIUTL_MSG_REGISTER_CALLBACKS = 0,
  UIUTL_MSG_UID_NOT_FOUND = 1,
  UIUTL_MSG_OPEN_HIERARCHY = 2,
  UIUTL_MSG_EXEC_STRING = 3,
  UIUTL_MSG_EDITOR_PROCESS = 4,
  UIUTL_MSG_NO_TERMINAL = 5
};

extern VELO_UI_EXPORT const MessageTableRecord _uiUtl_ui_msg_table;

#ifdef __cplusplus
}
#endif

#endif
