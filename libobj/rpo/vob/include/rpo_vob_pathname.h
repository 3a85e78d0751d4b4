// RPO_VobPathname: one pathname inside a VOB, as a text value that shares
// its string body.
#ifndef VELO_RPO_VOB_PATHNAME_H
#define VELO_RPO_VOB_PATHNAME_H

#include "gcl_string.h"
#include "velorpo_export.h"

class VELORPO_API RPO_VobPathname {
 public:
  RPO_VobPathname();
  explicit RPO_VobPathname(const GCL_String& path);
  RPO_VobPathname(const RPO_VobPathname& other);
  ~RPO_VobPathname();

  RPO_VobPathname& operator=(const RPO_VobPathname& other);

  GCL_String path() const { return m_path; }

 private:
  GCL_String m_path;
};

#endif
