// imsg: message printing, redirect procedures, output window and trace gates.
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "imsg.h"
#include "imsg_internal.h"
#include "sim_probe.h"

namespace {

// Formats messages from a table or a plain format, reports printed ones to the probe and sends
// them to one outlet: the redirect procedure of the kind, else the installed window, else standard
// error. The variables here hold that routing for the whole process. Print calls go through
// format_row and then deliver, while the sprintf form stops at the text. The trace and verbosity
// gates read the environment at each call and do not filter the prints themselves.
std::string g_app_name;
imsg_window_t g_window = {nullptr, nullptr};
imsg_redirect_proc_t g_procs[IMSG_KIND_COUNT];
void *g_redirect_context = nullptr;
// Above zero while a redirect procedure runs; a message printed from inside it then takes the
// default outlet instead of calling procedures again without end.
int g_in_redirect = 0;
imsg_clock_proc_t g_clock_proc = nullptr;
void *g_clock_context = nullptr;

// The default procedure: the installed window, else standard error.
void default_proc(const char *text) {
  if (g_window.proc) {
    g_window.proc(g_window.ctx, text);
  } else {
    std::fputs(text, stderr);
    std::fflush(stderr);
  }
}

std::string prefix_for(int kind) {
  const char *app = g_app_name.empty() ? "velo" : g_app_name.c_str();
  switch (kind) {
    case IMSG_WARNING:
    case IMSG_WARNING_LOG:
      return std::string(app) + ": Warning: ";
    case IMSG_ERROR:
    case IMSG_FATAL:
      return std::string(app) + ": Error: ";
    default:
      return std::string();
  }
}

std::string vformat(const char *format, va_list ap) {
  va_list copy;
  // The measuring pass uses up its argument list, so it gets a copy and ap stays fresh for the
  // second pass.
  va_copy(copy, ap);
  int n = std::vsnprintf(nullptr, 0, format, copy);
  va_end(copy);
  if (n < 0) return std::string();
  std::vector<char> buf(size_t(n) + 1);
  std::vsnprintf(buf.data(), buf.size(), format, ap);
  return std::string(buf.data(), size_t(n));
}

// Resolves (table, position) to a format text; null when out of range.
const char *row_format(const void *table, int position) {
  // A negative position means that table is itself the format text, not a record.
  if (position < 0) return static_cast<const char *>(table);
  auto *rec = static_cast<const MessageTableRecord *>(table);
  if (!rec || position >= rec->count || !rec->texts) return nullptr;
  return rec->texts[position];
}

}  // namespace

namespace velo_imsg {

std::string format_row(const void *table, int position, va_list ap) {
  const char *format = row_format(table, position);
  if (!format) {
    // Reached only with a position of 0 or more, or with a null table, so the cast does not meet a
    // plain format text.
    auto *rec = static_cast<const MessageTableRecord *>(table);
    char buf[256];
    std::snprintf(buf, sizeof buf, "no message at position %d of table %s\n", position,
                  rec && rec->catalogue ? rec->catalogue : "(null)");
    return buf;
  }
  return vformat(format, ap);
}

void deliver_default(const std::string &text) { default_proc(text.c_str()); }

void deliver(int kind, std::string text, bool prefixed) {
  if (kind < 0 || kind >= IMSG_KIND_COUNT) kind = IMSG_INFO;
  imsg_redirect_proc_t proc = g_procs[kind];
  if (proc && !g_in_redirect) {
    // The procedure gets a writable, terminated copy without the prefix, whatever prefixed says.
    std::vector<char> buf(text.begin(), text.end());
    buf.push_back('\0');
    ++g_in_redirect;
    try {
      proc(g_redirect_context, buf.data());
    } catch (...) {
      // The count must drop on a throw too, else later messages would keep skipping the redirect
      // procedures.
      --g_in_redirect;
      throw;
    }
    --g_in_redirect;
    return;
  }
  default_proc(prefixed ? (prefix_for(kind) + text).c_str() : text.c_str());
}

}  // namespace velo_imsg

using velo_imsg::deliver;
using velo_imsg::format_row;

extern "C" {

int imsg_print(int kind, const void *table, int position, ...) {
  va_list ap;
  va_start(ap, position);
  std::string text = format_row(table, position, ap);
  va_end(ap);
  sim_probe::printed(kind, table, position, text);
  int n = int(text.size());
  deliver(kind, std::move(text), true);
  return n;
}

int imsg_print_shared(int kind, const char *subsystem, const char *format, int position, ...) {
  (void)subsystem;
  va_list ap;
  va_start(ap, position);
  // Only a negative position makes format the text; from 0 up the pointer is read as a message
  // table.
  std::string text = format_row(format, position, ap);
  va_end(ap);
  sim_probe::printed(kind, format, position, text);
  int n = int(text.size());
  deliver(kind, std::move(text), true);
  return n;
}

// A setting's leading decimal number, as atoi reads it but held within int
// however many digits follow.
static int leading_number(const char *text) {
  long long value = std::strtoll(text, nullptr, 10);
  // strtoll stops at the limits of long long and this narrows to int: 99999999999 gives
  // 2147483647, and text without a number gives 0.
  return int(std::max<long long>(INT_MIN, std::min<long long>(INT_MAX, value)));
}

int imsg_sprintf(char *buffer, const void *table, int position, ...) {
  va_list ap;
  va_start(ap, position);
  std::string text = format_row(table, position, ap);
  va_end(ap);
  if (!buffer) return int(text.size());
  // At most IMSG_SPRINTF_MAX bytes are written, terminator included. The result is the length
  // after the cut, but the full length when buffer is null.
  size_t n = text.size() < IMSG_SPRINTF_MAX - 1 ? text.size() : IMSG_SPRINTF_MAX - 1;
  std::memcpy(buffer, text.data(), n);
  buffer[n] = '\0';
  return int(n);
}

void imsg_set_app_name(const char *name) { g_app_name = name ? name : ""; }

const char *imsg_get_app_name(void) { return g_app_name.c_str(); }

const char *imsg_strerror(int number) { return std::strerror(number); }

int imsg_get_desired_verbosity(void) {
  const char *v = std::getenv("IMSG_VERBOSITY");
  if (!v || !*v) return 1;
  return leading_number(v);
}

int imsg_should_trace(const char *subsystem, int level) {
  const char *spec = std::getenv("IMSG_TRACE");
  if (!spec || !subsystem) return 0;
  std::string s(spec);
  size_t start = 0;
  while (start <= s.size()) {
    size_t end = s.find(',', start);
    if (end == std::string::npos) end = s.size();
    std::string item = s.substr(start, end - start);
    size_t colon = item.rfind(':');
    std::string name = colon == std::string::npos ? item : item.substr(0, colon);
    // With io:3,net the subsystem io traces up to level 3 and net, having no number, up to 9. The
    // last colon splits, so a name may hold colons itself.
    int max = colon == std::string::npos ? 9 : leading_number(item.c_str() + colon + 1);
    if ((name == "all" || name == subsystem) && level <= max) return 1;
    start = end + 1;
  }
  return 0;
}

void imsg_use_window(const imsg_window_t *record) {
  // The two pointers are copied, so the record itself need not outlive the call.
  if (record) g_window = *record;
  else g_window = imsg_window_t{nullptr, nullptr};
}

void imsg_get_redirect_procs(int count, imsg_redirect_proc_t *procs_out, void **context_out) {
  for (int i = 0; i < count && i < IMSG_KIND_COUNT; ++i) procs_out[i] = g_procs[i];
  if (context_out) *context_out = g_redirect_context;
}

void imsg_set_redirect_procs(const imsg_redirect_proc_t *procs, int count, void *context) {
  // Replaces the whole set: kinds from count up, or all of them with null procs, lose their
  // procedure.
  for (int i = 0; i < IMSG_KIND_COUNT; ++i) g_procs[i] = (procs && i < count) ? procs[i] : nullptr;
  g_redirect_context = context;
}

void imsg_redirect_output(void *output, void *context, void *error_output, void *reserved) {
  (void)output;
  (void)context;
  (void)error_output;
  (void)reserved;
  // The arguments play no part; the call clears procedures and window, so output goes back to
  // standard error.
  for (auto &proc : g_procs) proc = nullptr;
  g_redirect_context = nullptr;
  g_window = imsg_window_t{nullptr, nullptr};
}

// Style characters: the layer marks emphasis with ASCII control codes 0x01-0x04.
void imsg_strip_style_chars(char *dst, const char *src) {
  char *out = dst;
  for (const char *p = src; *p; ++p)
    if (static_cast<unsigned char>(*p) > 4) *out++ = *p;
  *out = '\0';
}

void imsg_set_clock_callback(imsg_clock_proc_t proc, void *context) {
  g_clock_proc = proc;
  g_clock_context = context;
}

void imsg_clock(void) {
  if (g_clock_proc) g_clock_proc(g_clock_context);
}

}  // extern "C"
