// sim_test and sim_probe: the instrumentation shared by both stand-in
// libraries (fault plan, recorder, internal-error log, counters, reset), kept
// as one object. Lives in libveloplatform, the library both stand-ins load.
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "imsg.h"
#include "sim_probe.h"

namespace {

struct Rule {
  sim_test::Fault fault;
  long seen = 0;  // matching calls since the rule was set
};

// The count covers the calls since the last reset, but the arguments are those of the latest call
// only.
struct Recorded {
  long count = 0;
  std::vector<std::string> last;
};

// Rows beyond this many drop the oldest half, so that a long benchmark run
// does not grow without bound.
constexpr size_t kPrintedKeep = 4096;

struct PathRule {
  sim_test::PathFault fault;
  // Counts failures handed out, where Rule::seen counts matching calls whether they failed or not.
  long used = 0;
};

struct Instrumentation {
  std::vector<Rule> faults;
  std::vector<PathRule> path_faults;
  bool (*snapshot_test)(const char*) = nullptr;
  std::map<std::string, Recorded> calls;
  std::vector<sim_test::PrintedRow> printed;
  std::vector<sim_test::InternalError> internal_errors;
  std::vector<std::string> misuses;
  std::vector<void (*)()> resets;
  std::map<std::string, long (*)()> counters;

  // Drops only what a test plans or gathers. The snapshot predicate, reset hooks and counters
  // stay, because they are registered once at library load and nothing here would put them back.
  void reset() {
    faults.clear();
    path_faults.clear();
    calls.clear();
    printed.clear();
    internal_errors.clear();
    misuses.clear();
  }
};

Instrumentation& state() {
  static Instrumentation* s = new Instrumentation;  // outlives every unit's statics
  return *s;
}

// A trailing '*' makes the pattern a prefix: "view_*" compares the first 5 characters, so
// "view_root" matches and "vie" does not. A lone "*" matches every name; a '*' elsewhere is an
// ordinary character.
bool rule_matches(const std::string& pattern, const char* function) {
  if (!pattern.empty() && pattern.back() == '*')
    return std::string(function).compare(0, pattern.size() - 1, pattern, 0, pattern.size() - 1) == 0;
  return pattern == function;
}

}  // namespace

namespace sim_test {

// The shared state is emptied before the hooks run in registration order, so anything a hook
// records is still there afterwards. A hook must not call on_reset, which could reallocate the
// vector being walked.
void reset() {
  Instrumentation& s = state();
  s.reset();
  for (auto fn : s.resets) fn();
}

// Uses find, not operator[], so that asking about an uncalled function adds no zero row to
// all_calls.
long calls(const std::string& function) {
  auto it = state().calls.find(function);
  return it == state().calls.end() ? 0 : it->second.count;
}

std::map<std::string, long> all_calls() {
  std::map<std::string, long> out;
  for (const auto& call : state().calls) out[call.first] = call.second.count;
  return out;
}

std::vector<std::string> last_args(const std::string& function) {
  auto it = state().calls.find(function);
  return it == state().calls.end() ? std::vector<std::string>{} : it->second.last;
}

// A reference to the live log: later prints and reset change it, so copy rows that must outlast
// them.
const std::vector<PrintedRow>& printed() { return state().printed; }

// Patterns are compared as text, so "a*" and "ab" are separate rules. Setting one again restarts
// its count but keeps its place in the order fault searches.
void fail(const Fault& fault) {
  auto& rules = state().faults;
  for (Rule& r : rules)
    if (r.fault.function == fault.function) {
      r = Rule{fault, 0};
      return;
    }
  rules.push_back(Rule{fault, 0});
}
void clear_faults() {
  state().faults.clear();
  state().path_faults.clear();
}

void fail_path(const PathFault& fault) {
  auto& rules = state().path_faults;
  for (PathRule& r : rules)
    if (r.fault.function == fault.function && r.fault.suffix == fault.suffix) {
      r = PathRule{fault, 0};
      return;
    }
  rules.push_back(PathRule{fault, 0});
}

std::map<std::string, long> live_counts() {
  std::map<std::string, long> out;
  for (const auto& c : state().counters) out[c.first] = c.second();
  return out;
}

// An unregistered name also gives 0, so a misspelt counter looks like one with nothing live.
long live(const std::string& counter) {
  auto it = state().counters.find(counter);
  return it == state().counters.end() ? 0 : it->second();
}

const std::vector<std::string>& misuses() { return state().misuses; }

const std::vector<InternalError>& internal_errors() { return state().internal_errors; }
void clear_internal_errors() { state().internal_errors.clear(); }

}  // namespace sim_test

namespace sim_probe {

// A rule fires for matching calls nth up to nth + times - 1: with nth 3 and times 2, calls 3 and 4
// fail. Outside that window the search goes on, so later rules count the call too; a rule that
// fires hides the call from those after it.
int fault(const char* function) {
  Instrumentation& s = state();
  if (s.faults.empty()) return 0;
  for (Rule& r : s.faults) {
    if (!rule_matches(r.fault.function, function)) continue;
    long n = ++r.seen;
    if (n < r.fault.nth) continue;
    if (r.fault.times != sim_test::kForever && n >= r.fault.nth + r.fault.times) continue;
    if (!r.fault.text.empty()) imsg_print(IMSG_ERROR, "%s", -1, r.fault.text.c_str());
    return r.fault.code;
  }
  return 0;
}

int path_fault(const char* function, const char* path) {
  Instrumentation& s = state();
  if (s.path_faults.empty() || !path) return 0;
  std::string p(path);
  for (PathRule& r : s.path_faults) {
    if (!rule_matches(r.fault.function, function)) continue;
    const std::string& suffix = r.fault.suffix;
    // The length test must come first, since the unsigned subtraction would wrap for a path
    // shorter than the suffix. An empty suffix matches every path.
    if (p.size() < suffix.size() || p.compare(p.size() - suffix.size(), suffix.size(), suffix) != 0)
      continue;
    // A used-up rule is passed over, so a later matching one can still answer.
    if (r.fault.times != sim_test::kForever && r.used >= r.fault.times) continue;
    ++r.used;
    return r.fault.err;
  }
  return 0;
}

void set_snapshot_test(bool (*test)(const char*)) { state().snapshot_test = test; }
bool in_snapshot_view(const char* path) {
  return path && state().snapshot_test && state().snapshot_test(path);
}

void record(const char* function, std::initializer_list<std::string> args) {
  Recorded& r = state().calls[function];
  ++r.count;
  r.last.assign(args.begin(), args.end());
}

std::string arg(const void* address) {
  if (!address) return "(null)";
  char buf[32];
  std::snprintf(buf, sizeof buf, "%p", address);
  return buf;
}

void printed(int kind, const void* table, int position, const std::string& text) {
  auto& rows = state().printed;
  // At 4096 rows the oldest 2048 go at once, leaving 2049 after the push, so the cost of shifting
  // is not paid on every print.
  if (rows.size() >= kPrintedKeep) rows.erase(rows.begin(), rows.begin() + kPrintedKeep / 2);
  rows.push_back(sim_test::PrintedRow{kind, table, position, text});
}

void internal_error(sim_test::InternalError entry) {
  state().internal_errors.push_back(std::move(entry));
}

void misuse(const std::string& what) { state().misuses.push_back(what); }

void on_reset(void (*reset)()) { state().resets.push_back(reset); }

// Keeps the function, not a value, so each query counts afresh; registering a name again replaces
// its function.
void counter(const char* name, long (*live)()) { state().counters[name] = live; }

}  // namespace sim_probe
