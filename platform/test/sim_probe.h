// The stand-in side of sim_test: what each family file calls to let tests
// see and steer it. Private to libveloplatform and libvelosim.
#pragma once

#include <initializer_list>
#include <string>

#include "sim_test.h"

namespace sim_probe {

// One call of `function` against the fault plan: 0, or the planned code
// after printing the planned text. Cheap while the plan is empty.
SIM_TEST_API int fault(const char* function);
// The errno planned for a call of `function` on path (sim_test::fail_path),
// or 0. Each of a call's paths is asked in turn.
SIM_TEST_API int path_fault(const char* function, const char* path);

// Whether a path lies in a snapshot view: libvelosim knows the views and
// tells libveloplatform through this predicate when it loads.
SIM_TEST_API void set_snapshot_test(bool (*test)(const char* path));
SIM_TEST_API bool in_snapshot_view(const char* path);

// Records a call and its arguments (see sim_test::calls).
SIM_TEST_API void record(const char* function, std::initializer_list<std::string> args);
inline std::string arg(const char* text) { return text ? text : "(null)"; }
inline std::string arg(long value) { return std::to_string(value); }
inline std::string arg(int value) { return std::to_string(value); }
inline std::string arg(unsigned value) { return std::to_string(value); }
SIM_TEST_API std::string arg(const void* address);

SIM_TEST_API void printed(int kind, const void* table, int position, const std::string& text);
SIM_TEST_API void internal_error(sim_test::InternalError entry);
// A misuse answered with a code instead of a crash.
SIM_TEST_API void misuse(const std::string& what);

// Registered by the families when their library loads.
SIM_TEST_API void on_reset(void (*reset)());
SIM_TEST_API void counter(const char* name, long (*live)());

}  // namespace sim_probe
