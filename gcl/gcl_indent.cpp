// GCL_Indent: the dump indentation and its settings.
#include "gcl_indent.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>

namespace {

// Prints nested dump sections to standard error: an object with a text writes a header and goes
// one level deeper, and its end comes back up and writes the footer. An object without a text
// leaves the level alone and serves to insert the current indentation into a stream. The level,
// the settings and the buffers are shared by all objects, so a returned pointer holds its text
// only until the same buffer is filled again. The settings are read from the environment when the
// first object is made.
const int kInitialized = 0x3D5B2A34;
const size_t kBufferSize = 1024;

char g_indent_buffer[kBufferSize];
char g_header_buffer[kBufferSize];
char g_footer_buffer[kBufferSize];

// At most this many digits in a width or precision.
const int kMaxDigits = 4;

// Leaves a fifth digit unread; the format check then finds it where 's' must stand, so "%12345s"
// is refused.
const char* skip_digits(const char* p) {
  for (int i = 0; i < kMaxDigits && *p >= '0' && *p <= '9'; ++i) ++p;
  return p;
}

}  // namespace

GCL_String GCL_Indent::m_indent_string;
GCL_String GCL_Indent::m_header_format;
GCL_String GCL_Indent::m_footer_format;
int GCL_Indent::m_indent_level = 0;
int GCL_Indent::m_indent_initialized = 0;

// Accepts at most one %s, with optional minus, width and precision, and any number of %%. So
// "%-20.10s" and plain text pass, while "%d" and "%s %s" do not.
bool GCL_Indent::is_acceptable_format(const char* format) {
  if (!format) return false;
  int conversions = 0;
  for (const char* p = format; *p; ++p) {
    if (*p != '%') continue;
    ++p;
    if (*p == '%') continue;
    if (*p == '-') ++p;
    p = skip_digits(p);
    if (*p == '.') p = skip_digits(p + 1);
    // A format that ends inside a conversion is refused here at its terminator, before the loop
    // could step past it.
    if (*p != 's' || ++conversions > 1) return false;
  }
  return true;
}

void GCL_Indent::initialize() {
  m_indent_string = GCL_String(" ");
  m_header_format = GCL_String("BEGIN %s");
  m_footer_format = GCL_String("END %s");
  struct Setting {
    const char* name;
    GCL_String* value;
    bool is_format;
  } settings[] = {{"GCL_INDENT_STRING", &m_indent_string, false},
                  {"GCL_INDENT_HEADER_FORMAT", &m_header_format, true},
                  {"GCL_INDENT_FOOTER_FORMAT", &m_footer_format, true}};
  for (const Setting& s : settings) {
    const char* value = secure_getenv(s.name);
    if (value) {
      std::cout << "Got " << s.name << ": " << value << "\n";
      // The formats are applied to our text: refuse anything but one %s.
      if (!s.is_format || is_acceptable_format(value)) *s.value = GCL_String(value);
    } else {
      std::cout << "Did not find " << s.name << " environment variable\n";
    }
  }
  m_indent_initialized = kInitialized;
}

GCL_Indent::GCL_Indent(const char* text) : m_text(text ? GCL_String(text) : GCL_String()) {
  if (m_indent_initialized != kInitialized) initialize();
  const char* head = header();
  if (*head) std::cerr << "\n" << indent() << head;
  if (m_text.length()) {
    // Raised after the header is printed and lowered before the footer, so both stand at the same
    // depth.
    ++m_indent_level;
    std::cerr << "\n";
  }
}

GCL_Indent::~GCL_Indent() {
  const char* foot = footer();
  if (m_text.length()) {
    --m_indent_level;
    std::cerr << indent() << foot << "\n";
  }
}

const char* GCL_Indent::indent() const {
  size_t used = 0;
  size_t piece = m_indent_string.length();
  // An empty indent string ends the loop at once. The last piece is cut to leave room for the
  // terminator: three-byte pieces fill the 1023 usable bytes after 341 levels, and deeper ones add
  // nothing.
  for (int i = 0; i < m_indent_level && piece && used < kBufferSize - 1; ++i) {
    size_t n = std::min(piece, kBufferSize - 1 - used);
    std::memcpy(g_indent_buffer + used, m_indent_string.c_str(), n);
    used += n;
  }
  g_indent_buffer[used] = '\0';
  return g_indent_buffer;
}

const char* GCL_Indent::format_into(char* buffer, const GCL_String& format, const GCL_String& text) {
  buffer[0] = '\0';
  if (format.length() && text.length())
    std::snprintf(buffer, kBufferSize, format.c_str(), text.c_str());
  return buffer;
}

const char* GCL_Indent::header() const { return format_into(g_header_buffer, m_header_format, m_text); }

const char* GCL_Indent::footer() const { return format_into(g_footer_buffer, m_footer_format, m_text); }

std::ostream& GCL_Indent::insert(std::ostream& os) const { return os << indent(); }

std::ostream& operator<<(std::ostream& os, const GCL_Indent& indent) { return indent.insert(os); }
