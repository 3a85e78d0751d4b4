// Test hooks of the sysutl_ user and group lookups (C++ only, not part of the
// C interface): a table that stands in for the system's databases, and a
// forced answer for the name-to-SID lookups.
#pragma once

#include "veloplatform_export.h"

#include <string>
#include <vector>

namespace sysutl_test VELO_PLATFORM_EXPORT {

struct User {
  std::string name;
  unsigned uid;
  unsigned gid;        // primary group
  std::string gecos;   // comment field: full name, then comma fields
  std::string home;
};

struct Group {
  std::string name;
  unsigned gid;
};

// From now on the users and groups lookups of sysutl_users read only these
// tables instead of the system's databases.
void use_table(const std::vector<User>& users, const std::vector<Group>& groups);
// Back to the system's databases (getpwnam_r and kin); also clears a forced answer.
void use_system();
// The name-to-SID lookups answer code (non-zero) without looking; 0 switches it off.
void force_answer(int code);

}  // namespace sysutl_test
