// GCL_Debug: debug levels from the environment and the debug output.
#include "gcl_debug.h"

#include <ext/stdio_filebuf.h>
#include <fcntl.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <iostream>
#include <sstream>

namespace {

// The debug file: a stream over a descriptor we open ourselves, so that the
// mode and flags are ours.
class DebugFile : public std::ostream {
 public:
  explicit DebugFile(int fd) : std::ostream(nullptr), m_buf(fd, std::ios::out) { rdbuf(&m_buf); }

 private:
  __gnu_cxx::stdio_filebuf<char> m_buf;
};

std::ostream* open_output() {
  const char* path = secure_getenv("VELO_GCL_DEBUG_FILE");
  if (!path) return &std::cerr;
  int fd = ::open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) return new std::ostream(nullptr);  // failed state: output is lost
  return new DebugFile(fd);
}

// A decimal number at *p; none reads as 0. Values above cap read as cap + 1
// (or cap when cap is INT_MAX), so long digit runs cannot overflow.
int read_number(const char*& p, int cap) {
  long value = 0;
  while (*p >= '0' && *p <= '9') {
    if (value <= cap) value = value * 10 + (*p - '0');
    ++p;
  }
  if (value > cap) return cap == INT_MAX ? INT_MAX : cap + 1;
  return int(value);
}

}  // namespace

GCL_Debug* GCL_Debug::m_debug_ptr = nullptr;
uint16_t GCL_Debug::_DebugInit::m_init_cnt = 0;
constexpr int GCL_Debug::kSubjects;

GCL_Debug::GCL_Debug(const char* levels) : m_levels(), m_out(open_output()), m_depth(0), m_calls(0) {
  if (const char* env = secure_getenv("VELO_GCL_DEBUG")) set_levels(env);
  if (levels) set_levels(levels);
}

GCL_Debug::~GCL_Debug() {
  if (m_out != &std::cerr) delete m_out;
}

void GCL_Debug::set_levels(const char* text) {
  if (!text) return;
  const int last = kSubjects - 1;
  const char* p = text;
  for (;;) {
    int n = read_number(p, last);
    int m = n;
    if (*p == '-') {
      ++p;
      m = read_number(p, last);
    }
    int level = 1;
    if (*p == '.') {
      ++p;
      level = read_number(p, INT_MAX);
    }
    if (n > last) n = last;
    if (m > last) m = last;
    for (int i = n; i <= m; ++i) m_levels[i] = level;
    if (*p == '\0') break;
    ++p;
  }
}

void GCL_Debug::output(std::ostringstream& line) {
  std::ostream& out = *m_out;
  out << "....DEBUG: ";
  for (int i = 1; i < m_depth; ++i) out << "  ";
  out << line.str() << "\n";
  out.flush();  // the process may die right after a debug line
}

GCL_Debug::Level GCL_Debug::level(Discriminator subject) const {
  return subject >= 0 && subject < kSubjects ? m_levels[subject] : 0;
}

GCL_Debug::_DebugInit::_DebugInit() {
  if (m_init_cnt++ == 0) m_debug_ptr = new GCL_Debug(nullptr);
}

GCL_Debug::_DebugInit::~_DebugInit() {
  if (--m_init_cnt == 0 && m_debug_ptr) {
    delete m_debug_ptr;
    m_debug_ptr = nullptr;
  }
}
