// sim_test: the one C++ test interface of the stand-in libraries
// (libveloplatform and libvelosim). Tests reach the simulated world only
// through it: reset, builders, the call recorder, the fault plan, live
// counters and the recorded internal errors. Installed apart from the
// libraries' headers (velo::sim_test), for tools tried against the
// simulated world; the libraries never include it.
#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <vector>

#define SIM_TEST_API __attribute__((visibility("default")))

namespace sim_test {

// ---- reset ------------------------------------------------------------------

// Puts both stand-in libraries back to their state at load: fault plan,
// recorder, internal-error log, misuse flags, account tables, the world's
// counters of things freed. Live objects (blocks, handles, values) are left
// alone: their owners free them.
SIM_TEST_API void reset();

// ---- builders ---------------------------------------------------------------

struct User {
  std::string name;
  unsigned uid;
  unsigned gid;       // primary group
  std::string gecos;  // comment field: full name, then comma fields
  std::string home;
};

struct Group {
  std::string name;
  unsigned gid;
};

// The users and groups lookups read only these tables instead of the
// system's databases, until reset() or use_system_accounts().
SIM_TEST_API void set_accounts(const std::vector<User>& users, const std::vector<Group>& groups);
SIM_TEST_API void use_system_accounts();

// ---- call recorder ----------------------------------------------------------

// Calls of the named stand-in function since the last reset, and the
// arguments of the newest one as text (pointers to text as the text, null as
// "(null)"). Recorded are the calls that can fail or that a caller may have
// to skip; pure helpers (comparisons, hashes, allocation) are not.
SIM_TEST_API long calls(const std::string& function);
SIM_TEST_API std::vector<std::string> last_args(const std::string& function);
// Every recorded function with its count of calls since the last reset.
SIM_TEST_API std::map<std::string, long> all_calls();

// Every row printed through imsg_print since the last reset, oldest first.
// table is the record (or the format text when position is -1).
struct PrintedRow {
  int kind;
  const void* table;
  int position;
  std::string text;
};
SIM_TEST_API const std::vector<PrintedRow>& printed();

// ---- process exit -----------------------------------------------------------

// While trapped, pfm_exit throws Exit{status} instead of ending the process,
// so that a test or fuzz target can run a program's main past its refusals.
// reset() lets exits through again.
struct Exit {
  int status;
};
SIM_TEST_API void trap_exit(bool on);

// ---- fault plan -------------------------------------------------------------

// The stand-ins' own codes: 3001 a planned failure (the default code of a
// rule), 3002 a misuse answered instead of a crash (see misuses()).
constexpr int kPlannedFailure = 3001;
constexpr int kMisuse = 3002;

// Made-up failure codes for a test that plans a failure of its own: above
// every family's codes and the mapped system errors, so that no header
// names them. A test that must tell failures apart takes one each.
constexpr int kTestFaultA = 9001;
constexpr int kTestFaultB = 9002;
constexpr int kTestFaultC = 9003;

// From now on, matching calls number nth, nth+1, ... (counted from 1 since
// this call) fail with code for `times` calls (kForever: every one from nth
// on), first printing text (when not empty) as an error through imsg_print.
// function is a stand-in function name, or a prefix ending in '*' that
// matches every checked call of a family ("stg_*": each allocating stg_
// call). A rule replaces an earlier one for the same function; rules for
// different functions add up. reset() or clear_faults() drops them all.
constexpr long kForever = -1;
struct Fault {
  std::string function;
  long nth = 1;
  int code = kPlannedFailure;
  std::string text;
  long times = 1;
};
SIM_TEST_API void fail(const Fault& fault);
inline void fail(const std::string& function, long nth = 1, int code = kPlannedFailure,
                 const std::string& text = std::string(), long times = 1) {
  fail(Fault{function, nth, code, text, times});
}
SIM_TEST_API void clear_faults();

// From now on, calls of the fileutl_ function `function` (or a prefix
// ending in '*') on a path ending in suffix fail with errno err, `times`
// times (kForever: every one). Replaces an earlier rule for the same
// function and suffix; clear_faults() and reset() drop them.
struct PathFault {
  std::string function;
  std::string suffix;
  int err = 0;
  long times = kForever;
};
SIM_TEST_API void fail_path(const PathFault& fault);

// ---- live counters ----------------------------------------------------------

// What the stand-ins hold now, by counter name: "stg.areas" (areas made and
// not deleted), "stg.blocks" (blocks of every area), "adm.handles",
// "vob.values" (payloads of value records).
SIM_TEST_API std::map<std::string, long> live_counts();
SIM_TEST_API long live(const std::string& counter);
// Blocks currently live in one storage area (0: the stg_malloc blocks).
SIM_TEST_API std::size_t live_blocks(int area);

// Misuses the stand-ins answered with a code instead of a crash (a double
// free, a freed handle used again), one line each, since the last reset.
SIM_TEST_API const std::vector<std::string>& misuses();

// ---- internal errors --------------------------------------------------------

struct InternalError {
  std::string component;
  const void* table;
  int position;
  std::string source;
  int line;
  std::string text;    // the row formatted with its arguments
  std::string logged;  // the whole line as written: "<app>: Internal error (...): text"
};
// Every tbs_log_int_error since the last reset (or clear), oldest first.
SIM_TEST_API const std::vector<InternalError>& internal_errors();
SIM_TEST_API void clear_internal_errors();

}  // namespace sim_test
