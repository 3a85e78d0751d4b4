// What std::cerr receives while the object lives, kept from the terminal.
#pragma once

#include <iostream>
#include <sstream>
#include <string>

namespace velo_test {

class CerrCapture {
 public:
  CerrCapture() : m_old(std::cerr.rdbuf(m_text.rdbuf())) {}
  ~CerrCapture() { std::cerr.rdbuf(m_old); }
  CerrCapture(const CerrCapture &) = delete;
  CerrCapture &operator=(const CerrCapture &) = delete;

  std::string text() const { return m_text.str(); }

 private:
  std::ostringstream m_text;
  std::streambuf *m_old;
};

}  // namespace velo_test
