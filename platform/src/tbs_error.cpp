// Status codes from system error numbers, and the texts of codes: one row per
// code that a family's header names, with the header's words.
#include <cstdio>
#include <cstring>

#include "adm.h"
#include "brkd.h"
#include "cmd.h"
#include "mntrpc.h"
#include "poolmap.h"
#include "rgy.h"
#include "sim_probe.h"
#include "sysutl.h"
#include "tbs.h"
#include "view.h"
#include "vob.h"
#include "vob_attr.h"
#include "vob_elem.h"
#include "vob_obj.h"
#include "ws.h"

namespace {

// Turns system error numbers into status codes and status codes into texts. A lookup goes through
// the constant table first, then tries the range of mapped system errors, and at last formats a
// fallback that names the number. The table is checked for repeated codes while compiling, so the
// order of its rows does not change any answer. Callers get a borrowed pointer in every case: a
// literal, the C library's text or a static buffer.
struct CodeText {
  int code;
  // Rows hold string literals, so a lookup can hand out the pointer without a copy, and it stays
  // valid as long as the process runs.
  const char* text;
};

// A code that several families name (the shared ones of tbs.h) has one row,
// with the shared meaning.
constexpr CodeText kTexts[] = {
    {0, "success"},
    {SYSUTL_NOT_FOUND, "no entry of that name"},
    {SYSUTL_LOOKUP_FAILED, "the database cannot answer"},
    {TBS_E_FAILED, "operation failed"},
    {TBS_E_NOT_FOUND, "not found"},
    {TBS_E_NOT_A_VIEW, "not a view"},
    {TBS_E_TRY_AGAIN, "resource busy, try again"},
    {TBS_E_NOT_SUPPORTED, "not supported"},
    {TBS_E_PERMISSION_DENIED, "permission denied"},
    {TBS_E_DUPLICATE, "duplicate entry"},
    {ADM_E_NO_NAME, "null or empty name"},
    {sim_test::kPlannedFailure, "planned failure"},
    {sim_test::kMisuse, "a misuse answered instead of a crash"},
    {TBS_E_BAD_ID_TEXT, "text is not an id in the asked form"},
    {TBS_E_NO_RANDOM, "no randomness for a fresh id"},
    {VOB_E_BAD_VALUE_TEXT, "the text is no value of the type"},
    {VOB_E_BAD_VTYPE, "no such type, or type none"},
    {VOB_E_TYPE_MISMATCH, "values of two types compared"},
    {VOB_E_NO_MEMORY, "no storage for a text"},
    {VOB_E_OBJSEL_EMPTY, "empty text or specifier"},
    {VOB_E_OBJSEL_KIND, "unknown kind name or kind value"},
    {VOB_E_OBJSEL_CONTEXT, "\"@\" with no context after it"},
    {VOB_E_OBJSEL_DBID, "database id not decimal digits"},
    {VOB_E_OBJSEL_TOO_LONG, "a piece does not fit its buffer"},
    {POOLMAP_E_SYNTAX, "not a pool-map text"},
    {POOLMAP_E_NAME, "a pool name too long"},
    {POOLMAP_E_NO_AREA, "no area, or no room left in it"},
    {RGY_E_BAD_HANDLE, "a null, freed or foreign entry or cursor"},
    {RGY_E_BAD_ARGUMENT, "a missing out argument or a negative max"},
    {RGY_E_NO_REGION, "no default region is configured"},
    {MNTRPC_E_NO_TAG, "no VOB tag of that name in the default region"},
    {MNTRPC_E_NOT_MOUNTED, "unmount of a tag that is not mounted"},
    {BRKD_E_UNKNOWN_HOST, "the broker knows no host of that name"},
    {BRKD_E_BAD_RECORD, "a record or options the broker did not hand out"},
    {RGY_E_NO_SERVER, "no registry server is configured"},
    {MNTRPC_E_NOT_PRIVILEGED, "the password does not allow changing public tags"},
    {CMD_E_NOT_FOUND, "the name denotes no object in a VOB"},
    {CMD_E_BAD_ARGUMENT, "a missing name or out argument"},
    {VIEW_E_UNKNOWN_TAG, "no view of that tag"},
    {VIEW_E_BAD_ARGUMENT, "a missing argument, or a tag that is no single name"},
    {VIEW_E_BAD_HANDLE, "a null handle or one already freed"},
    {VIEW_E_SPEC_FILE, "the config spec file cannot be read or written"},
    {WS_E_NOT_SNAPSHOT, "the view is no snapshot view, or the path is in none"},
    {WS_E_BAD_HANDLE, "a null handle or one already freed"},
    {WS_E_BAD_ARGUMENT, "a missing argument"},
    {VOB_E_BAD_HANDLE, "null, stale or deleted VOB handle"},
    {VOB_E_NO_DBID, "no object of that dbid"},
    {VOB_E_NO_VOB, "no VOB of that name, oid or uuid"},
    {VOB_E_TOO_LONG, "a text does not fit the caller's buffer"},
    {VOB_E_NOT_LOCKED, "unlock of an object that is not locked"},
    {VOB_E_BAD_CURSOR, "a cursor the world did not hand out"},
    {VOB_E_BAD_ARGUMENT, "a missing argument, or a batch over 32"},
    {VOB_E_MTYPE, "the object's meta-type does not fit the call"},
    {VOB_E_EXISTS, "a VOB with that replica already exists"},
    {VOB_E_BAD_VIEW, "a view id the VOB does not know"},
    {VOB_E_BAD_CONTEXT, "a protection context the world did not hand out"},
    {VOB_E_NAME_TAKEN, "another object of that meta-type has the name"},
    {VOB_E_LOCKED, "the object is locked already"},
    {VOB_E_UNPARSABLE, "a value text the kind cannot read"},
    {VOB_E_IN_USE, "a type still in use, deleted without force"},
    {VOB_E_PREDEFINED, "a type the VOB made for itself"},
    {VOB_E_NOT_CHECKED_OUT, "no checkout of this view there"},
    {VOB_E_CHECKED_OUT, "already checked out in this view"},
    {VOB_E_RESERVED, "another view holds a reserved checkout"},
    {VOB_E_UNKNOWN_VIEW, "no view of that tag"},
    {VOB_E_NOT_LATEST, "version, branch and element do not fit"},
    {VOB_E_LABEL_ELSEWHERE, "the label is on another version"},
    {VOB_E_NO_COPY, "the checked-out copy cannot be made at its path"},
};

// One meaning per number: two families naming one code differently would
// leave one of them with the other's text.
constexpr bool codes_unique() {
  // Compares each pair of rows once: j starts behind i, so no row meets itself. The count comes
  // from the table's size, so a new row is covered without a change here.
  for (size_t i = 0; i < sizeof kTexts / sizeof kTexts[0]; ++i)
    for (size_t j = i + 1; j < sizeof kTexts / sizeof kTexts[0]; ++j)
      if (kTexts[i].code == kTexts[j].code) return false;
  return true;
}
// Evaluates the check during compilation, so a repeated number stops the build, even when it comes
// from two differently named constants. Otherwise the lookup would return the first row and never
// reach the second.
static_assert(codes_unique(), "a code with two rows");

}  // namespace

// Zero must stay zero, because callers test a status against 0 for success. Any other number is
// shifted by the base: errno 2 becomes 4002, which tbs_strerror turns back into strerror(2).
extern "C" int tbs_errno2status(int error_number) {
  return error_number == 0 ? 0 : TBS_ERRNO_BASE + error_number;
}

// A table row wins over the mapped range, which is open at both ends: 4001 to 4999 go to strerror,
// while 4000 and 5000 without a row get the fallback. The result is never null and must not be
// freed.
extern "C" const char* tbs_strerror(int code) {
  for (const CodeText& row : kTexts)
    if (row.code == code) return row.text;
  // Mapped system errors: 4000 + errno, below the next thousand.
  if (code > TBS_ERRNO_BASE && code < TBS_ERRNO_BASE + 1000) return strerror(code - TBS_ERRNO_BASE);
  // Static, so that the pointer outlives the call. The next unknown code overwrites the text, so
  // copy it to keep it. The longest case needs 26 bytes: 14 for the words, 11 for a negative
  // 32-bit number and the terminator.
  static char unknown[40];
  snprintf(unknown, sizeof unknown, "unknown error %d", code);
  return unknown;
}
