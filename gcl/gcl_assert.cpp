// GCL_Assert: logging and aborting on failed checks.
#include "gcl_assert.h"

#include <cstdlib>

#include "gcl_imsg_redirect.h"
#include "gcl_msg_tables.h"
#include "tbs.h"

namespace {

// Logs failed checks and unfinished paths with their source position. The forms that take a status
// also set it to failure, with a redirect on that status in force throughout. A failed assertion
// goes further and aborts the process, unless an environment switch prevents it.
void log_position(int position, const char* file, int line) {
  tbs_log_int_error("gcl", &_gcl_gcl_msg_table, position, file, line, 0);
}

// Set and not empty.
bool switched_on(const char* name) {
  const char* value = secure_getenv(name);
  return value && *value;
}

}  // namespace

bool GCL_Assert::gcl_check(bool cond, const char* file, int line) {
  if (!cond) log_position(GCL_MSG_UNEXPECTED_ERROR, file, line);
  return cond;
}

bool GCL_Assert::gcl_check(GCL_Status& st, bool cond, const char* file, int line) {
  // A passing check leaves the status untouched and starts no redirect.
  if (cond) return true;
  GCL_ImsgRedirect redirect(st);
  st.set(GCL_STATUS_FAILURE);
  gcl_check(false, file, line);
  return false;
}

void GCL_Assert::gcl_not_yet_implemented(const char* file, int line) {
  log_position(GCL_MSG_NOT_YET_IMPLEMENTED, file, line);
}

void GCL_Assert::gcl_not_yet_implemented(GCL_Status& st, const char* file, int line) {
  GCL_ImsgRedirect redirect(st);
  log_position(GCL_MSG_NOT_YET_IMPLEMENTED, file, line);
  st.set(GCL_STATUS_FAILURE);
}

bool GCL_Assert::gcl_assert(bool cond, const char* file, int line) {
  if (cond) return true;
  if (!switched_on("GCL_ASSERT_DONT_LOG")) log_position(GCL_MSG_ASSERTION_FAILURE, file, line);
  // The two switches are independent: with only GCL_ASSERT_CONTINUE set, the failure is still
  // logged and the caller gets false.
  if (!switched_on("GCL_ASSERT_CONTINUE")) std::abort();
  return false;
}
