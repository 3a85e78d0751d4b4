// GCL_Indent: indentation and BEGIN/END lines for debugging dumps.
#ifndef VELO_GCL_INDENT_H
#define VELO_GCL_INDENT_H

#include "velogcl_export.h"

#include <iosfwd>

#include "gcl_string.h"

// An object with a text writes a header line to std::cerr and raises the
// indentation level for its lifetime; one with a null text only gives the
// current indentation. The settings come from GCL_INDENT_STRING,
// GCL_INDENT_HEADER_FORMAT and GCL_INDENT_FOOTER_FORMAT, read once.
class VELO_GCL_EXPORT GCL_Indent {
 public:
  explicit GCL_Indent(const char* text);
  ~GCL_Indent();

  // Each answer lives in a 1024-byte static buffer until the next call.
  const char* indent() const;
  const char* header() const;
  const char* footer() const;
  std::ostream& insert(std::ostream& os) const;

  // A format is taken from the environment only when its one conversion is
  // a plain %s (flags '-', width and precision allowed) besides any %%.
  static bool is_acceptable_format(const char* format);

  static GCL_String m_indent_string;
  static GCL_String m_header_format;
  static GCL_String m_footer_format;
  static int m_indent_level;
  static int m_indent_initialized;

 private:
  GCL_Indent(const GCL_Indent&) = delete;
  GCL_Indent& operator=(const GCL_Indent&) = delete;

  static void initialize();
  static const char* format_into(char* buffer, const GCL_String& format, const GCL_String& text);

  GCL_String m_text;
};

VELO_GCL_EXPORT std::ostream& operator<<(std::ostream& os, const GCL_Indent& indent);

#endif
