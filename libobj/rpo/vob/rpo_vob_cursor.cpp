// RPO_VobCursor: closes an open listing cursor when it goes out of scope.
#include "rpo_vob_cursor.h"

#include "gcl_imsg_redirect.h"
#include "rpo_internal_error.h"

RPO_VobCursor::~RPO_VobCursor() {
  if (!m_cursor) return;
  GCL_Status own;
  GCL_ImsgRedirect redirect(own);
  int rc = vob_ob_cursor_close(m_vob.handle(), &m_cursor);
  if (rc != 0)
    RPO_LOG_INT_ERROR(_rpo_rpo_msg_table, RPO_MSG_VOB_CURSOR_CLOSE_FAILED, "rpo_vob_cursor", rc,
                      own.error_message().c_str());
}
