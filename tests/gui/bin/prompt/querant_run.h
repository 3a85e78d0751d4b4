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

}  // namespace querant_test
