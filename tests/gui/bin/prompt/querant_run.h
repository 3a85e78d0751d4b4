// Running the built querant, and the texts it is expected to print.
#pragma once

#include <string>
#include <vector>

#include "support/process.h"

namespace querant_test {

// querant with args, standard input `input`, extra environment entries.
velo_test::RunResult run(const std::vector<std::string> &args, const std::string &input = "",
                         const std::vector<std::string> &env = {});

// A row of the message table formatted with up to three text arguments.
std::string msg(int position, const char *a = nullptr, const char *b = nullptr,
                const char *c = nullptr);

// The usage text as querant prints it.
std::string usage();

// The names in a directory (ls -A), in ls's order.
std::vector<std::string> listing(const std::string &dir);

// What must not change when an answer is written into a file: owner, group,
// mode, inode and link count ("missing" when there is nothing).
std::string facts(const std::string &path);

}  // namespace querant_test
