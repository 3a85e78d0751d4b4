// What a file carries beside its bytes, for tests that a write keeps it:
// an ACL granting an account access, written as the kernel stores it (no
// setfacl needed), user.* attributes, and one line saying all of it.
#pragma once

#include <sys/types.h>

#include <string>

namespace velo_test {

// Gives path an access ACL: its owner's bits as they are, `account` the
// permission perm (4 read, 2 write), the group and others nothing. False
// where the file system keeps no ACL.
bool grant_access(const std::string &path, uid_t account, int perm);

// Whether path has the ACL grant_access gives, for account.
bool has_grant(const std::string &path, uid_t account);

// Owner, group, mode, link count and every extended attribute (names and
// values) of path, not following a link: "uid gid mode links name=value...".
std::string access_of(const std::string &path);

// The access and modification times of path, seconds and nanoseconds.
struct Times {
  long atime_s, atime_ns, mtime_s, mtime_ns;
};
Times times_of(const std::string &path);

}  // namespace velo_test
