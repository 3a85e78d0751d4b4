// RPO_RgyCursor: the owner of one registry cursor.
#include "rpo_rgy_cursor.h"

#include "gcl_imsg_redirect.h"
#include "rpo_internal_error.h"

RPO_RgyCursor::~RPO_RgyCursor() {
  if (!m_cursor) return;
  GCL_Status local;
  int rc;
  {
    GCL_ImsgRedirect redirect(local);
    rc = rgy_close_cursor(&m_cursor);
  }
  // Nothing to report to: logged as the other registry readers do.
  if (rc != 0)
    RPO_LOG_INT_ERROR(_rpo_rpo_msg_table, RPO_MSG_VOB_RGY_CURSOR_CLOSE_FAILED, "rpo_rgy_cursor", rc,
                      local.error_message().c_str());
  m_cursor = nullptr;
}
