// GCL_Pathname: a file path held as a string, with the path operations the
// class libraries need; the work is done by the outside file utilities.
#ifndef VELO_GCL_PATHNAME_H
#define VELO_GCL_PATHNAME_H

#include "velogcl_export.h"

#include "gcl_string.h"

class VELO_GCL_EXPORT GCL_Pathname {
 public:
  GCL_Pathname() {}
  GCL_Pathname(const GCL_String& s) : m_path(s) {}

  const GCL_String& path() const { return m_path; }
  operator const GCL_String&() const { return m_path; }

  bool is_absolute() const { return m_path.length() > 0 && m_path.get_at(0) == '/'; }
  bool is_relative() const { return !is_absolute(); }

  // Each of these is the empty pathname when the file utilities refuse the path.
  GCL_Pathname dirname() const;
  GCL_Pathname basename() const;
  GCL_Pathname absolute() const;
  // The host, the host-local directory and the global directory of the
  // path; all three empty when the file utilities refuse it.
  void components(GCL_String& host, GCL_Pathname& local, GCL_Pathname& global) const;

  // Joins other below this path with exactly one separator between them; an
  // empty path takes other without its leading separator.
  GCL_Pathname& append_path(const GCL_Pathname& other);

  static const char* separator() { return "/"; }

  static const GCL_String m_seperator;
  static const char m_seperator_char = '/';

 private:
  GCL_String m_path;
};

#endif
