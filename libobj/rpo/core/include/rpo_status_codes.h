// The object library's own status codes by name (RPO_E_...), made from
// rpo_status_codes.def. The outside libraries' codes pass through unchanged.
#ifndef VELO_RPO_STATUS_CODES_H
#define VELO_RPO_STATUS_CODES_H

#define RPO_STATUS_CODE(name, code) RPO_E_##name = code,
enum RPO_StatusCode : int {
#include "rpo_status_codes.def"
};
#undef RPO_STATUS_CODE

namespace rpo_status_codes_detail {
// A code listed twice is a duplicate case label here, so each code has one name.
constexpr bool listed(int code) {
  switch (code) {
#define RPO_STATUS_CODE(name, code) case code:
#include "rpo_status_codes.def"
#undef RPO_STATUS_CODE
      return true;
    default:
      return false;
  }
}
static_assert(listed(RPO_E_WRONG_KIND), "the row list makes the switch");
}  // namespace rpo_status_codes_detail

#endif
