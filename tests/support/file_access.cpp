// What a file carries beside its bytes (file_access.h).
#include "support/file_access.h"

#include <sys/stat.h>
#include <sys/xattr.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

namespace velo_test {

namespace {

// The kernel's form of a POSIX ACL: a version, then entries sorted by tag.
struct AclEntry {
  // The fields fill 8 bytes without padding, so that entries can be copied to and from the
  // attribute's bytes as they are.
  uint16_t tag;
  uint16_t perm;
  uint32_t id;
};
constexpr uint32_t kAclVersion = 2;
constexpr uint16_t kUserObj = 0x01, kUser = 0x02, kGroupObj = 0x04, kMask = 0x10, kOther = 0x20;
constexpr uint32_t kNoId = 0xffffffff;

// For mode 0640, account 1000 and perm 4, the owner gets 6, account 1000 gets 4, the group and
// others 0. The mask equals perm, since it caps what a named user is given. The result is 4 + 5 *
// 8 = 44 bytes.
std::vector<char> acl_for(mode_t mode, uid_t account, int perm) {
  const AclEntry entries[] = {{kUserObj, uint16_t((mode >> 6) & 7), kNoId},
                              {kUser, uint16_t(perm), uint32_t(account)},
                              {kGroupObj, 0, kNoId},
                              {kMask, uint16_t(perm), kNoId},
                              {kOther, 0, kNoId}};
  std::vector<char> acl(sizeof kAclVersion + sizeof entries);
  std::memcpy(acl.data(), &kAclVersion, sizeof kAclVersion);
  std::memcpy(acl.data() + sizeof kAclVersion, entries, sizeof entries);
  return acl;
}

}  // namespace

bool grant_access(const std::string &path, uid_t account, int perm) {
  struct stat st;
  if (stat(path.c_str(), &st) != 0) return false;
  std::vector<char> acl = acl_for(st.st_mode, account, perm);
  return setxattr(path.c_str(), "system.posix_acl_access", acl.data(), acl.size(), 0) == 0;
}

bool has_grant(const std::string &path, uid_t account) {
  char value[256];
  ssize_t n = getxattr(path.c_str(), "system.posix_acl_access", value, sizeof value);
  // The signed comparison also catches the -1 of a failed call, which as a size_t would be a huge
  // length.
  if (n < ssize_t(sizeof kAclVersion)) return false;
  for (size_t at = sizeof kAclVersion; at + sizeof(AclEntry) <= size_t(n); at += sizeof(AclEntry)) {
    AclEntry e;
    std::memcpy(&e, value + at, sizeof e);
    if (e.tag == kUser && e.id == account && e.perm != 0) return true;
  }
  return false;
}

// Does not follow a link, here or for the attributes below; any lstat failure gives "missing".
std::string access_of(const std::string &path) {
  struct stat st;
  if (lstat(path.c_str(), &st) != 0) return "missing";
  char head[96];
  std::snprintf(head, sizeof head, "%u %u %o %lu", unsigned(st.st_uid), unsigned(st.st_gid),
                unsigned(st.st_mode & 07777), (unsigned long)st.st_nlink);
  std::string out = head;
  char names[4096];
  ssize_t n = llistxattr(path.c_str(), names, sizeof names);
  std::vector<std::string> sorted;
  // The names come back to back, each ended by a null byte; a failed listing (-1) adds none.
  for (ssize_t at = 0; at < n; at += ssize_t(std::strlen(names + at)) + 1) sorted.push_back(names + at);
  // The listing promises no order, and two results are to be compared as text.
  std::sort(sorted.begin(), sorted.end());
  for (const std::string &name : sorted) {
    char value[1024];
    ssize_t size = lgetxattr(path.c_str(), name.c_str(), value, sizeof value);
    out += " " + name + "=";
    for (ssize_t i = 0; i < size; ++i) {
      char hex[3];
      // Without the uint8_t cast a signed char would be sign-extended: byte 0x80 would become
      // ffffff80, cut to "ff" by the buffer.
      std::snprintf(hex, sizeof hex, "%02x", unsigned(uint8_t(value[i])));
      out += hex;
    }
  }
  return out;
}

Times times_of(const std::string &path) {
  // Zeroed first, so that a failed stat gives four zeros.
  struct stat st = {};
  stat(path.c_str(), &st);
  return {long(st.st_atim.tv_sec), long(st.st_atim.tv_nsec), long(st.st_mtim.tv_sec),
          long(st.st_mtim.tv_nsec)};
}

}  // namespace velo_test
