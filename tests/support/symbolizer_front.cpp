// The sanitizer build's symbolizer for the tests (VELO_TEST_ENV's
// ASAN_SYMBOLIZER_PATH): llvm-symbolizer behind a front that answers alone
// for the sanitizer runtime's own allocation functions.
//
// The leak check at a program's exit matches each leak against the
// suppressions frame by frame, and symbolizes every frame whose module
// matches none: the first frame of every leak is the runtime's malloc in the
// program itself, so a leak inside the X libraries, suppressed by its
// second frame's module, started llvm-symbolizer (a fifth of a second of
// CPU) in every querant run that had one, though nothing was printed. That
// frame's name is in the program's symbol table; llvm-symbolizer starts at
// the first request for any other frame, which a printed report has.
//
// The runtime runs it with llvm-symbolizer's options and speaks its
// protocol: a request a line (CODE or DATA, "module" offset), an answer of
// lines ended by an empty one. The symbolizer it starts is the one the
// runtime would start without it, llvm-symbolizer from PATH (a fixed
// version's path would leave every report unnamed on a machine with
// another), or VELO_REAL_SYMBOLIZER, when set (its test's stand-in).
#include <elf.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <map>
#include <string>
#include <vector>

namespace {

struct Function {
  unsigned long start, size;
  std::string name;
};

// The runtime's allocation and release functions among a module's symbols,
// each with the name llvm-symbolizer would give it: the interceptor's
// alias, or the operator the runtime replaces.
std::vector<Function> RuntimeFunctions(const std::string &path) {
  std::vector<Function> found;
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return found;
  struct stat st;
  void *map = MAP_FAILED;
  if (fstat(fd, &st) == 0 && st.st_size >= static_cast<off_t>(sizeof(Elf64_Ehdr)))
    map = mmap(nullptr, st.st_size, PROT_READ, MAP_PRIVATE, fd, 0);
  close(fd);
  if (map == MAP_FAILED) return found;
  const char *base = static_cast<const char *>(map);
  const size_t size = st.st_size;
  const auto *eh = reinterpret_cast<const Elf64_Ehdr *>(base);
  if (std::memcmp(eh->e_ident, ELFMAG, SELFMAG) == 0 && eh->e_ident[EI_CLASS] == ELFCLASS64 &&
      eh->e_shoff + eh->e_shnum * sizeof(Elf64_Shdr) <= size) {
    const auto *sh = reinterpret_cast<const Elf64_Shdr *>(base + eh->e_shoff);
    for (unsigned i = 0; i < eh->e_shnum; ++i) {
      if (sh[i].sh_type != SHT_SYMTAB || sh[i].sh_link >= eh->e_shnum) continue;
      const Elf64_Shdr &strings = sh[sh[i].sh_link];
      if (sh[i].sh_offset + sh[i].sh_size > size || strings.sh_offset + strings.sh_size > size)
        continue;
      const auto *sym = reinterpret_cast<const Elf64_Sym *>(base + sh[i].sh_offset);
      for (size_t k = 0; k < sh[i].sh_size / sizeof(Elf64_Sym); ++k) {
        if (ELF64_ST_TYPE(sym[k].st_info) != STT_FUNC || sym[k].st_name >= strings.sh_size)
          continue;
        std::string name(base + strings.sh_offset + sym[k].st_name);
        static const char kInterceptor[] = "__interceptor_";
        static const std::map<std::string, std::string> kOperators = {
            {"_Znwm", "operator new(unsigned long)"},
            {"_Znam", "operator new[](unsigned long)"},
            {"_ZnwmRKSt9nothrow_t", "operator new(unsigned long, std::nothrow_t const&)"},
            {"_ZnamRKSt9nothrow_t", "operator new[](unsigned long, std::nothrow_t const&)"},
            {"_ZnwmSt11align_val_t", "operator new(unsigned long, std::align_val_t)"},
            {"_ZnamSt11align_val_t", "operator new[](unsigned long, std::align_val_t)"},
        };
        if (name.rfind(kInterceptor, 0) == 0) {
          name.erase(0, sizeof(kInterceptor) - 1);
        } else {
          auto op = kOperators.find(name);
          if (op == kOperators.end()) continue;
          name = op->second;
        }
        found.push_back({sym[k].st_value, sym[k].st_size, name});
      }
    }
  }
  munmap(map, size);
  return found;
}

// The real symbolizer, started at the first request this front does not
// answer, and given every request from then on.
class Real {
 public:
  explicit Real(char **argv) : argv_(argv) {}
  bool Ask(const std::string &request, std::string *answer) {
    if (!started_ && !Start()) return false;
    if (fputs(request.c_str(), to_) == EOF || fflush(to_) == EOF) return false;
    answer->clear();
    // Whole lines, however long (a template's name can run to pages): a
    // long line read in pieces could end in a piece that is a lone line
    // feed, taken for the answer's end, and every later answer would be
    // the one before it.
    char *line = nullptr;
    size_t capacity = 0;
    bool ended = false;
    while (!ended && getline(&line, &capacity, from_) != -1) {
      *answer += line;
      ended = std::strcmp(line, "\n") == 0;
    }
    free(line);
    return ended;
  }

 private:
  bool Start() {
    started_ = true;
    int in[2], out[2];
    if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0) return false;
    pid_t pid = fork();
    if (pid < 0) return false;
    if (pid == 0) {
      dup2(in[0], 0);
      dup2(out[1], 1);
      const char *real = getenv("VELO_REAL_SYMBOLIZER");
      if (real != nullptr && *real != '\0') {
        argv_[0] = const_cast<char *>(real);
        execv(real, argv_);
      } else {
        argv_[0] = const_cast<char *>("llvm-symbolizer");
        execvp(argv_[0], argv_);
      }
      _exit(127);
    }
    close(in[0]);
    close(out[1]);
    to_ = fdopen(in[1], "w");
    from_ = fdopen(out[0], "r");
    return to_ != nullptr && from_ != nullptr;
  }

  char **argv_;
  bool started_ = false;
  FILE *to_ = nullptr;
  FILE *from_ = nullptr;
};

}  // namespace

int main(int, char **argv) {
  signal(SIGPIPE, SIG_IGN);
  Real real(argv);
  std::map<std::string, std::vector<Function>> modules;
  std::string request;
  while (std::getline(std::cin, request)) {
    request += '\n';
    // CODE "<module>[:<arch>]" 0x<offset>
    char module[4096];
    unsigned long offset = 0;
    const Function *known = nullptr;
    if (std::sscanf(request.c_str(), "CODE \"%4095[^\"]\" 0x%lx", module, &offset) == 2) {
      std::string path(module);
      const size_t arch = path.rfind(':');
      if (arch != std::string::npos && path.find('/', arch) == std::string::npos) path.erase(arch);
      auto it = modules.find(path);
      if (it == modules.end()) it = modules.emplace(path, RuntimeFunctions(path)).first;
      for (const Function &f : it->second)
        if (offset >= f.start && offset < f.start + f.size) known = &f;
    }
    std::string answer;
    if (known != nullptr) answer = known->name + "\n??:0:0\n\n";
    else if (!real.Ask(request, &answer)) return 1;
    std::cout << answer << std::flush;
  }
  return 0;
}
