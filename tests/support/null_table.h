// A table of calls of a library's exported functions given null texts and
// null pointers to the data they read or fill, each call checked against
// the failure value its interface already has. The rows run in children of
// their own, so that one that crashes fails alone; and the table is checked
// against what the shared library exports, so that an export without a row
// (or a reason to have none) fails.
#pragma once

#include <functional>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/child_process.h"
#include "support/exports.h"
#include "support/imsg_capture.h"

namespace velo_test {

struct NullRow {
  std::vector<std::string> functions;  // the exports the row calls with nulls
  std::string call;                    // what it calls, as its trace
  std::function<void()> run;           // makes the calls and checks the answers
  std::string printed = std::string(); // what the message layer shows meanwhile
  // For a call whose interface fails by ending the process: the status it
  // exits with (printed is then looked for in its standard error).
  int exits = 0;
};

// An export the table leaves out, with the rule that leaves it out.
struct NullExempt {
  std::vector<std::string> functions;
  const char *why;
};

namespace null_table_detail {

// Every name in required is named by a row or an exemption, and every name
// there is in exported.
inline void expect_named(const std::set<std::string> &required,
                         const std::set<std::string> &exported, const std::vector<NullRow> &rows,
                         const std::vector<NullExempt> &exempt) {
  std::set<std::string> named;
  for (const NullRow &row : rows) named.insert(row.functions.begin(), row.functions.end());
  for (const NullExempt &e : exempt) named.insert(e.functions.begin(), e.functions.end());
  for (const std::string &name : required)
    EXPECT_TRUE(named.count(name)) << name << " is exported without a row or a reason for none";
  for (const std::string &name : named)
    EXPECT_TRUE(exported.count(name)) << name << " is named but not exported";
}

}  // namespace null_table_detail

// Every function the libraries export is named by a row or an exemption,
// and every name there is an export of one of them.
inline void expect_rows_cover_exports(const std::vector<std::string> &libraries,
                                      const std::vector<NullRow> &rows,
                                      const std::vector<NullExempt> &exempt) {
  std::set<std::string> exports;
  for (const std::string &library : libraries) {
    std::set<std::string> own = exported_functions(library);
    exports.insert(own.begin(), own.end());
  }
  null_table_detail::expect_named(exports, exports, rows, exempt);
}

// The same over C++ libraries: every plain (C) name they export, and every
// function of their own that takes a pointer, named as nm demangles it
// ("GCL_Indent::GCL_Indent(char const*)"), is named by a row or an
// exemption; a function without a pointer parameter has none to be null.
inline void expect_rows_cover_pointer_exports(const std::vector<std::string> &libraries,
                                              const std::vector<NullRow> &rows,
                                              const std::vector<NullExempt> &exempt) {
  std::set<std::string> required, exported;
  for (const std::string &library : libraries) {
    for (const std::string &name : exported_functions(library)) {
      required.insert(name);
      exported.insert(name);
    }
    for (const std::string &name : exported_members(library)) {
      exported.insert(name);
      if (takes_pointer(name)) required.insert(name);
    }
  }
  null_table_detail::expect_named(required, exported, rows, exempt);
}

// Runs each row in a child process under a capture of the message layer,
// inside `around` when given (for instance a toolkit application the row
// needs, made in the child).
inline void run_null_rows(const std::vector<NullRow> &rows,
                          const std::function<void(const std::function<void()> &)> &around = {}) {
  const auto in_around = [&around](const std::function<void()> &body) {
    if (around)
      around(body);
    else
      body();
  };
  for (const NullRow &row : rows) {
    if (row.exits != 0) {
      ChildResult child = run_in_child([&] { in_around(row.run); });
      EXPECT_EQ(child.signal, 0) << row.call;
      // A sanitizer ends a crashed child with a status of its own.
      EXPECT_EQ(child.err.find("Sanitizer"), std::string::npos) << row.call << "\n" << child.err;
      EXPECT_EQ(child.exit_code, row.exits) << row.call << "\n" << child.err;
      EXPECT_NE(child.err.find(row.printed), std::string::npos) << row.call << "\n" << child.err;
      continue;
    }
    expect_in_child(row.call, [&] {
      in_around([&row] {
        ImsgCapture capture;
        row.run();
        EXPECT_EQ(capture.text(), row.printed);
      });
    });
  }
}

}  // namespace velo_test
