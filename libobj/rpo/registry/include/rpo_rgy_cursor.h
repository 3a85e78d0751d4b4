// RPO_RgyCursor: owns one registry cursor and closes it when it dies; a
// failed close is logged as an internal error.
#ifndef VELO_RPO_RGY_CURSOR_H
#define VELO_RPO_RGY_CURSOR_H

#include "rgy.h"
#include "velorpo_export.h"

class VELORPO_API RPO_RgyCursor {
 public:
  RPO_RgyCursor() : m_cursor(nullptr) {}
  ~RPO_RgyCursor();

  bool is_null() const { return m_cursor == nullptr; }
  // The lookups' in/out cursor.
  rgy_cursor_h_t_struct** handle() { return &m_cursor; }
  operator rgy_cursor_h_t_struct*() const { return m_cursor; }

 private:
  RPO_RgyCursor(const RPO_RgyCursor&) = delete;
  RPO_RgyCursor& operator=(const RPO_RgyCursor&) = delete;
  rgy_cursor_h_t_struct* m_cursor;
};

#endif
