// The user whose files (preferences, menu definitions) the library reads.
#pragma once

#include <string>

namespace gutl_user {

// The home directory of the login user, or of the effective user when the
// process runs as someone else (su, set-uid), so that it never reads or
// rewrites another user's files with its own rights. False when unknown;
// then *error (when given) is 0 when there is no such user or home, or the
// error number of a user database that could not be read.
bool home_dir(std::string *home, int *error = nullptr);

}  // namespace gutl_user
