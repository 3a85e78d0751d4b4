// Test hook of the sysutl_ home-directory lookup (C++ only, not part of the
// C interface). The account tables moved to sim_test::set_accounts.
#pragma once

namespace sysutl_test {

// sysutl_get_homedir answers 0 (not found) while on.
void force_homedir_not_found(bool on);

}  // namespace sysutl_test
