#include "querant_run.h"

#include "imsg.h"
#include "querant.h"

namespace querant_test {

velo_test::RunResult run(const std::vector<std::string> &args, const std::string &input,
                         const std::vector<std::string> &env) {
  velo_test::RunOptions options;
  options.input = input;
  options.set_env = env;
  options.timeout_ms = 30000;
  return velo_test::run_program(QUERANT_PATH, args, options);
}

std::string msg(int position, const char *a, const char *b, const char *c) {
  char buffer[IMSG_SPRINTF_MAX];
  imsg_sprintf(buffer, &_prompt_prompt_msg_table, position, a, b, c);
  return buffer;
}

std::string usage() { return msg(PROMPT_MSG_USAGE, QUERANT_PATH); }

}  // namespace querant_test
