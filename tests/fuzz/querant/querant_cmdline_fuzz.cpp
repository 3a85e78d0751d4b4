// Fuzzes querant's command line in-process, refusals included. The input
// holds the arguments one a line; after a line holding only "%%" come the
// contents of the default-string file. Every argument holding a '/' stands
// for that file, so that no input names a file of the machine; the
// question is always answered with abort, so nothing is written. Each run
// must end as a refusal (10), an output file refused before the question
// (10 + errno), a version line (0) or that abort (2).
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "../fuzz_scratch.h"
#include "imsg.h"
#include "querant.h"
#include "sim_test.h"

namespace {

int discard(void *, const char *) { return 0; }
int abort_text(const char *, const char *, int, char **, void *) { return IMSG_PROMPT_ABORT; }
int abort_file(const char *, const char *, const char *, const char *, char **, void *) {
  return IMSG_PROMPT_ABORT;
}
int abort_list(const char *, char **items, int *, int, int **, void *) {
  // The items handed to a front end are ended by a null entry.
  int n = 0;
  while (items && items[n]) ++n;
  (void)n;
  return IMSG_PROMPT_ABORT;
}
int abort_choice(int, const char *, int, int, void *) { return IMSG_PROMPT_ABORT; }

std::string g_dfile;

void setup() {
  for (const char *name : {"DISPLAY", "KS_WEB_GUI", "KS_FORCE_GUI", "IREQ_REQUEST_FILENAME"})
    unsetenv(name);
  const char *dir = fuzz_scratch::dir().c_str();
  if (chdir(dir) != 0) __builtin_trap();
  g_dfile = std::string(dir) + "/dfile";
  static imsg_window_t window = {discard, nullptr};
  imsg_use_window(&window);
  static imsg_prompt_procs_t procs = {abort_text, abort_file, abort_list, abort_choice,
                                      abort_choice, nullptr};
  imsg_use_prompt_procs(&procs, nullptr);
  sim_test::trap_exit(true);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  static const bool ready = (setup(), true);
  (void)ready;
  if (size > 16384) return 0;
  std::string input(reinterpret_cast<const char *>(data), size);
  std::string dfile_text;
  size_t split = input.find("\n%%\n");
  if (split != std::string::npos) {
    dfile_text = input.substr(split + 4);
    input.resize(split);
  }
  if (FILE *f = std::fopen(g_dfile.c_str(), "w")) {
    std::fwrite(dfile_text.data(), 1, dfile_text.size(), f);
    std::fclose(f);
  }
  std::vector<std::string> args = {"querant"};
  for (size_t at = 0; at <= input.size();) {
    size_t nl = input.find('\n', at);
    if (nl == std::string::npos) nl = input.size();
    std::string arg = input.substr(at, nl - at);
    arg.resize(arg.find('\0') == std::string::npos ? arg.size() : arg.find('\0'));
    if (arg.find('/') != std::string::npos) arg = g_dfile;
    args.push_back(arg);
    at = nl + 1;
  }
  if (args.size() > 64) return 0;
  std::vector<char *> argv;
  for (std::string &a : args) argv.push_back(&a[0]);
  argv.push_back(nullptr);
  int status;
  try {
    status = common_main(int(args.size()), argv.data(), nullptr);
  } catch (const sim_test::Exit &exit) {
    status = exit.status;
    if (status == PROMPT_EXIT_ABORT) __builtin_trap();  // only the answer aborts here
  }
  bool outfile_refused = status > PROMPT_EXIT_FAILURE && status < PROMPT_EXIT_OUTFILE(256);
  if (status != PROMPT_EXIT_OK && status != PROMPT_EXIT_ABORT && status != PROMPT_EXIT_FAILURE &&
      !outfile_refused)
    __builtin_trap();
  imsg_set_prompt_password(0);
  return 0;
}
