// A long answer on standard input (not a terminal) is read in blocks: the
// time grows with the size, and 10 MB take well under a second. Each run is
// a child in a session of its own, so that no controlling terminal is asked.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "imsg.h"

namespace {

void BM_TextAnswerFromPipe(benchmark::State& state) {
  FILE* input = std::tmpfile();
  std::string line(size_t(state.range(0)), 'a');
  line += '\n';
  std::fwrite(line.data(), 1, line.size(), input);
  std::fflush(input);
  for (auto _ : state) {
    pid_t pid = fork();
    if (pid == 0) {
      setsid();
      lseek(fileno(input), 0, SEEK_SET);
      dup2(fileno(input), 0);
      int null = open("/dev/null", O_WRONLY);
      dup2(null, 2);
      char* text = nullptr;
      int code = imsg_prompt_text("Answer?", nullptr, 0, &text);
      _exit(code == IMSG_PROMPT_ACCEPT && text ? 0 : 1);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) state.SkipWithError("no answer read");
  }
  std::fclose(input);
  state.SetBytesProcessed(int64_t(state.iterations()) * state.range(0));
}
BENCHMARK(BM_TextAnswerFromPipe)->RangeMultiplier(10)->Range(10000, 10000000)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
