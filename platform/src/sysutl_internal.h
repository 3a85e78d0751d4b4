// sysutl internals shared by the stand-in's own sources.
#pragma once

#include <pwd.h>
#include <sys/types.h>

#include <vector>

namespace velo_sysutl {

// The system's password entry of name, or of uid when name is null, read with
// a buffer that grows while the lookup answers ERANGE; the strings live in
// buf. The lookup's error number; *found is null when there is no entry.
int passwd_entry(const char *name, uid_t uid, struct passwd *pw, std::vector<char> &buf,
                 struct passwd **found);

}  // namespace velo_sysutl
